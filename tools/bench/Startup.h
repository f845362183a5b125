#pragma once

// Times the phases of the launch one by one, then the game screen's whole start-up, each
// as wall and CPU time, and prints a table.
void RunStartupPhases();
