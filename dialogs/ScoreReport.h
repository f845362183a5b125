#pragma once
// The score report: the best record of a top-ten table as one line, scrambled into decimal
// digits and appended to the score-report address, which the browser then opens. The
// program itself sends nothing.

#include <string>

// The address up to the report: scheme and host (a build setting), path and query.
extern const std::string ScoreReportAddress;
// Ends every report line.
extern const std::string ScoreReportSuffix;

// Score, game number (GameKind * 3 + Level + 1), name and the suffix, joined by TABs.
std::string ScoreReportLine(int score, int gameNumber, const std::string& name);

// Replaces out with three decimal digits, 000 to 255, for each byte of the line and of its
// two check bytes before it.
void EncodeScoreReport(const std::string& line, std::string& out);

// Every byte but the letters, digits and "-._~" as %XX, so that nothing put into an address
// can end its query value or start another part.
std::string EncodeQueryValue(const std::string& value);
