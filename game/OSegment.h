#pragma once

// A wall of a play field, from (x1, y1, z1) to (x2, y2, z2). The walls of a field run
// clockwise, so the inside lies to the right of each.
struct OSegment {
    double x1 = 0;
    double y1 = 0;
    double z1 = 0;
    double x2 = 0;
    double y2 = 0;
    double z2 = 0;
};
