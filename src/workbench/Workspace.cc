/*
 * Reads files whole, cuts corpus text into labelled sentences, and replaces the grammar file while
 * keeping its former text beside it. The functions that touch files return false and leave a
 * message naming the path in `error`. saveGrammar holds a mutex while it chains readFile and two
 * calls of writeFile; splitCorpus works only on text already in memory.
 */
#include "workbench/Workspace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace synthor::workbench {

namespace {

bool writeFile(const std::string& path, const std::string& text, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Kept because fclose may change errno. fclose also flushes buffered bytes, so a full disk may
  // show up only there.
  int savedErrno = errno;
  bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    error = "cannot write " + path + ": " + std::strerror(written ? errno : savedErrno);
    return false;
  }
  return true;
}

bool isBlankLine(const std::string& line) {
  return line.find_first_not_of(" \t\r") == std::string::npos;
}

}  // namespace

std::vector<CorpusEntry> splitCorpus(const std::string& text) {
  std::vector<CorpusEntry> entries;
  CorpusEntry current;
  std::istringstream lines(text);
  std::string line;
  auto finish = [&] {
    // Comments with no words yet stay in `current`, so a label survives an empty line and goes to
    // the next sentence; at the end of the text it is dropped.
    if (current.text.empty()) return;
    if (current.label.empty()) current.label = "sentence " + std::to_string(entries.size() + 1);
    entries.push_back(std::move(current));
    current = CorpusEntry{};
  };
  while (std::getline(lines, line)) {
    if (isBlankLine(line)) {
      finish();
    } else if (current.text.empty() && line.rfind("# ", 0) == 0) {
      current.label += (current.label.empty() ? "" : " ") + line.substr(2);
    } else {
      current.text += line + "\n";
    }
  }
  finish();
  return entries;
}

bool Workspace::readFile(const std::string& path, std::string& text, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) {
    error = "cannot read " + path;
    return false;
  }
  text = content.str();
  return true;
}

bool Workspace::saveGrammar(const std::string& text, std::string& error) {
  std::lock_guard<std::mutex> lock(saving_);
  std::string previous;
  if (!readFile(grammarFile_, previous, error)) return false;
  // The backup must be complete first, because opening the grammar file with "wb" empties it.
  if (!writeFile(grammarFile_ + "~", previous, error)) return false;
  return writeFile(grammarFile_, text, error);
}

}  // namespace synthor::workbench
