/*
 * Buffers incoming bytes and cuts one request at a time off their front. next() looks for the end
 * of the header block, reads the body's length from the headers, and takes the message out once
 * the buffer holds both. Until then, and when it refuses, it leaves the buffer alone, so each call
 * starts again from the first byte.
 */
#include "workbench/RequestFraming.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace synthor::workbench {

namespace {

// Where the header block ends (after its empty line), or npos.
std::size_t headerEnd(std::string_view text) {
  // Each newline is checked for an empty line right after it, ended by \n or \r\n. In "A\r\n\r\n"
  // the first newline is at 2, the pair follows at 3, and the result is 5.
  for (std::size_t at = text.find('\n'); at != std::string_view::npos;
       at = text.find('\n', at + 1)) {
    std::size_t next = at + 1;
    if (next < text.size() && text[next] == '\n') return next + 1;
    if (next + 1 < text.size() && text[next] == '\r' && text[next + 1] == '\n') return next + 2;
  }
  return std::string_view::npos;
}

bool startsWithName(std::string_view line, std::string_view name) {
  if (line.size() <= name.size() || line[name.size()] != ':') return false;
  return std::equal(name.begin(), name.end(), line.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

std::string_view valueOf(std::string_view line) {
  std::string_view value = line.substr(line.find(':') + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) {
    value.remove_suffix(1);
  }
  return value;
}

MessageFramer::Next refused(int status, std::string reason) {
  MessageFramer::Next next;
  next.found = MessageFramer::Found::kRefused;
  next.status = status;
  next.reason = std::move(reason);
  return next;
}

}  // namespace

MessageFramer::Next MessageFramer::next() {
  std::string_view text(buffer_);
  std::size_t end = headerEnd(text.substr(0, std::min(text.size(), caps_.headerBytes + 4)));
  std::string_view block = text.substr(0, end == std::string_view::npos ? text.size() : end);
  std::size_t lines = static_cast<std::size_t>(std::count(block.begin(), block.end(), '\n'));
  // The block's first line is the request line and its last the empty one.
  if (lines > caps_.headers + 2 || (end == std::string_view::npos && lines > caps_.headers + 1)) {
    return refused(431, "the request's header block is too large");
  }
  if (end == std::string_view::npos) {
    if (text.size() > caps_.headerBytes)
      return refused(431, "the request's header block is too large");
    return {};
  }
  if (end > caps_.headerBytes + 4) return refused(431, "the request's header block is too large");
  std::size_t length = 0;
  bool lengthSeen = false;
  for (std::size_t at = block.find('\n') + 1; at < end;) {
    std::size_t stop = block.find('\n', at);
    std::string_view line = block.substr(at, stop - at);
    at = stop + 1;
    if (startsWithName(line, "Transfer-Encoding")) {
      return refused(411, "a request body must come with its Content-Length");
    }
    if (!startsWithName(line, "Content-Length")) continue;
    std::string_view value = valueOf(line);
    // Twelve digits at most keep stoull within its range, so it cannot throw; taking digits alone
    // also rules out signs and inner spaces.
    if (value.empty() || value.size() > 12 ||
        !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return refused(400, "the Content-Length is not a number");
    }
    std::size_t given = std::stoull(std::string(value));
    if (lengthSeen && given != length) return refused(400, "two different Content-Lengths");
    length = given;
    lengthSeen = true;
  }
  // Judged by the announced length, before the body has to arrive.
  if (length > caps_.bodyBytes) return refused(413, "the request body is too large");
  if (text.size() < end + length) return {};
  Next next;
  next.found = Found::kMessage;
  next.message = buffer_.substr(0, end + length);
  // Bytes past the message stay as the start of the next one, so another call may find a whole
  // message without new input.
  buffer_.erase(0, end + length);
  return next;
}

}  // namespace synthor::workbench
