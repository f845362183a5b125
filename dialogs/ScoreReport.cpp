/*
 * Builds the report from a score record, in the order ATop10Wnd::SubmitScore calls the steps.
 * ScoreReportLine joins the record's fields, EncodeScoreReport turns the line into decimal digits,
 * and EncodeQueryValue fits the result into a query value.
 */
#include "dialogs/ScoreReport.h"

#include <cstdint>
#include <cstdio>

#include "dialogs/DialogSettings.h"

const std::string ScoreReportAddress =
    std::string(dialog_settings::kScoreReportHost) + "/cgi-bin/gameres.pl?g=pel&e=";
const std::string ScoreReportSuffix = "\tpel\texe";

namespace {

bool Unreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string ScoreReportLine(int score, int gameNumber, const std::string& name)
{
    return std::to_string(score) + '\t' + std::to_string(gameNumber) + '\t' + name +
           ScoreReportSuffix;
}

// Each byte is hidden behind the plain byte before it and a key byte of its position, so the
// receiver, going from the start byte forwards, gets every plain byte back.
void EncodeScoreReport(const std::string& line, std::string& out)
{
    // Both check bytes are taken mod 256 over the whole line: one is the plain sum, the other the
    // sum of each byte XORed with the mask. For "AB" the plain sum is 65 + 66 = 131.
    uint8_t sum = 0, maskedSum = 0;
    for (char c : line) {
        const auto b = static_cast<uint8_t>(c);
        sum = static_cast<uint8_t>(sum + b);
        maskedSum = static_cast<uint8_t>(maskedSum + (b ^ dialog_settings::kScoreReportMask));
    }
    const std::string buffer = std::string{char(sum), char(maskedSum)} + line;
    const auto& keys = dialog_settings::kScoreReportKeys;
    out.clear();
    uint8_t previous = dialog_settings::kScoreReportStart;
    // The line's bytes plus the two check bytes each yield three digits, so a ten-byte line gives
    // 36 digits; the key index wraps at the key table's size.
    for (size_t i = 0; i < buffer.size(); ++i) {
        const auto b = static_cast<uint8_t>(buffer[i]);
        char digits[4];
        std::snprintf(digits, sizeof digits, "%03u",
                      unsigned(previous ^ b ^ keys[i % keys.size()]));
        out += digits;
        previous = b;
    }
}

std::string EncodeQueryValue(const std::string& value)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : value) {
        const auto b = static_cast<unsigned char>(c);
        // The digits from EncodeScoreReport are all unreserved, so they pass through unchanged.
        if (Unreserved(b)) {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0x0F];
        }
    }
    return out;
}
