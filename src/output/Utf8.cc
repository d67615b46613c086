/*
 * Decodes UTF-8 strictly, one character per call, and looks code points up in range tables for
 * their width and for white space. Callers walk a text by adding the returned length, which is at
 * least 1 even for a bad byte, so the walk always ends.
 */
#include "output/Utf8.h"

namespace synthor {

namespace {

// The number of continuation bytes that a lead byte announces, or -1 when it is no lead byte.
int continuationCount(unsigned char lead) {
  // 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only begin overlong sequences, and
  // 0xF5 upwards would pass 0x10FFFF; all of them get -1.
  if (lead < 0x80) return 0;
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return -1;
}

// The smallest code point that a sequence with so many continuation bytes may hold: overlong
// encodings are refused.
constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};

// Code point ranges, both ends included.
constexpr char32_t kZero[][2] = {
    {0x0000, 0x001F}, {0x007F, 0x009F}, {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD},
    {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x200B, 0x200F},
    {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}};
constexpr char32_t kWide[][2] = {
    {0x1100, 0x115F}, {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},  {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF}, {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},  {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD}};
constexpr char32_t kSpace[][2] = {
    {0x0009, 0x000D}, {0x001C, 0x0020}, {0x0085, 0x0085}, {0x00A0, 0x00A0}, {0x1680, 0x1680},
    {0x2000, 0x200A}, {0x2028, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000}};

template <std::size_t N>
bool inRanges(char32_t c, const char32_t (&ranges)[N][2]) {
  for (const auto& range : ranges) {
    if (c >= range[0] && c <= range[1]) return true;
  }
  return false;
}

}  // namespace

Utf8Char decodeUtf8(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  // Every failure below returns this one-byte result, so decoding resumes at the very next byte
  // and a good character after a broken sequence is not lost.
  Utf8Char invalid{lead, 1, false};
  const int count = continuationCount(lead);
  if (count < 0) return invalid;
  if (count == 0) return {lead, 1, true};
  // The sequence needs count + 1 bytes from `at` on; this check keeps the loop inside a text that
  // is cut off.
  if (text.size() - at <= static_cast<std::size_t>(count)) return invalid;
  // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 continuation bytes. For
  // C3 A9 that is 3, and the loop makes it (3 << 6) | 0x29 = 0xE9.
  char32_t codePoint = lead & (0x3F >> count);
  for (int i = 1; i <= count; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return invalid;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  // E0 80 80 decodes to 0, below the 0x800 that three bytes must reach, so it is refused.
  if (codePoint < kSmallest[count] || surrogate || codePoint > 0x10FFFF) return invalid;
  return {codePoint, static_cast<std::size_t>(count) + 1, true};
}

int displayWidth(char32_t c) {
  if (inRanges(c, kZero)) return 0;
  if (inRanges(c, kWide)) return 2;
  return 1;
}

std::int64_t displayWidth(std::string_view text) {
  std::int64_t width = 0;
  for (std::size_t at = 0; at < text.size();) {
    Utf8Char c = decodeUtf8(text, at);
    width += c.valid ? displayWidth(c.codePoint) : 1;
    at += c.length;
  }
  return width;
}

bool isWhiteSpace(char32_t c) { return inRanges(c, kSpace); }

}  // namespace synthor
