/*
 * Turns the command line into a Settings value that starts from its defaults. readSettings takes
 * the arguments in order, passes those that begin with a dash to readOption and keeps the rest as
 * file names. readOption finds the option's table row and calls its reader, which checks the value
 * and stores it in the settings. The first mistake ends the reading with one message; of a
 * repeated option the later value stands.
 */
#include "workbench/Settings.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string_view>

namespace synthor::workbench {

namespace {

// A count of bytes: digits, then optionally K, M or G (binary units).
bool readSize(std::string_view text, std::size_t& value) {
  // strtoull would skip leading spaces and accept a sign, turning "-1" into a huge number, so the
  // first character must be a digit.
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  std::string digits(text);
  char* end = nullptr;
  // strtoull reports overflow through errno and does not clear it on success, so an old error must
  // go first.
  errno = 0;
  unsigned long long number = std::strtoull(digits.c_str(), &end, 10);
  if (errno) return false;
  std::string_view unit(end);
  // "3M" gives 3 << 20 = 3145728; "3m" or "3MB" matches no unit and is refused through -1.
  int shift = unit.empty() ? 0 : unit == "K" ? 10 : unit == "M" ? 20 : unit == "G" ? 30 : -1;
  // Checked before shifting, which would drop the high bits silently: with G the number may be at
  // most 2^34 - 1.
  if (shift < 0 || number > (~0ull >> shift)) return false;
  value = static_cast<std::size_t>(number << shift);
  return value > 0;
}

// A number from 1 to `most` without a unit, so "2K" is refused by its last character. readSize
// must run first: it turns away empty text, on which back() is undefined.
bool readCount(std::string_view text, std::size_t& value, std::size_t most) {
  return readSize(text, value) && text.back() >= '0' && text.back() <= '9' && value <= most;
}

bool readSeconds(std::string_view text, double& value) {
  std::string digits(text);
  char* end = nullptr;
  value = std::strtod(digits.c_str(), &end);
  // Text after the number fails the end check; isfinite refuses "inf", "nan" and numbers too large
  // for a double.
  return !digits.empty() && end == digits.c_str() + digits.size() && std::isfinite(value) &&
         value > 0;
}

// ADDRESS:PORT, with an IPv6 address in brackets.
bool readListen(std::string_view text, Settings& settings) {
  // The last colon, because an IPv6 address has its own: "[::1]:8080" splits into "[::1]" and
  // "8080".
  std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string_view address = text.substr(0, colon);
  if (address.front() == '[' && address.back() == ']') {
    address = address.substr(1, address.size() - 2);
  }
  std::size_t port = 0;
  std::string_view portText = text.substr(colon + 1);
  // Port 0 asks for a free port, but readCount refuses zero, so it is taken here.
  if (portText == "0") {
    port = 0;
  } else if (!readCount(portText, port, 65535)) {
    return false;
  }
  if (address.empty()) return false;
  settings.address = std::string(address);
  settings.port = static_cast<int>(port);
  // Compared as text: these three spellings leave it false even when given with --listen.
  settings.addressGiven = settings.address != "127.0.0.1" && settings.address != "localhost" &&
                          settings.address != "::1";
  return true;
}

struct Option {
  std::string_view name;
  std::function<bool(std::string_view, Settings&)> read;
};

// maxSentenceBytes, maxGrammarBytes and maxTraceBytes have no row here and keep their defaults.
const std::vector<Option>& options() {
  static const std::vector<Option> table = {
      {"--listen", readListen},
      {"--gold",
       [](std::string_view v, Settings& s) {
         s.goldFile = std::string(v);
         return !v.empty();
       }},
      {"--max-memory",
       [](std::string_view v, Settings& s) { return readSize(v, s.limits.maxParseBytes); }},
      {"--max-time",
       [](std::string_view v, Settings& s) { return readSeconds(v, s.limits.maxParseSeconds); }},
      {"--max-compile-time",
       [](std::string_view v, Settings& s) { return readSeconds(v, s.limits.maxCompileSeconds); }},
      {"--max-request-time",
       [](std::string_view v, Settings& s) { return readSeconds(v, s.limits.maxRequestSeconds); }},
      {"--max-connections",
       [](std::string_view v, Settings& s) { return readCount(v, s.limits.maxConnections, 1024); }},
      {"--max-request",
       [](std::string_view v, Settings& s) { return readSize(v, s.limits.maxRequestBytes); }},
      {"--max-sentences",
       [](std::string_view v, Settings& s) { return readCount(v, s.limits.maxSentences, 100000); }},
      {"--max-parses",
       [](std::string_view v, Settings& s) { return readCount(v, s.limits.maxParses, 256); }},
      {"--max-trees",
       [](std::string_view v, Settings& s) { return readCount(v, s.limits.maxTrees, 10000); }},
  };
  return table;
}

bool readOption(std::string_view argument, Settings& settings, std::string& error) {
  // Split at the first '=', so "--gold=a=b" names the file "a=b". Without one, the whole argument
  // is the name.
  std::size_t equals = argument.find('=');
  std::string_view name = argument.substr(0, equals);
  for (const Option& option : options()) {
    if (option.name != name) continue;
    if (equals == std::string_view::npos) {
      error = std::string(name) + " needs a value: " + std::string(name) + "=VALUE";
      return false;
    }
    if (!option.read(argument.substr(equals + 1), settings)) {
      error = "bad value in " + std::string(argument);
      return false;
    }
    return true;
  }
  error = "unknown option " + std::string(argument);
  return false;
}

}  // namespace

std::optional<Settings> readSettings(const std::vector<std::string>& arguments, bool& help,
                                     std::string& error) {
  Settings settings;
  std::vector<std::string> files;
  help = false;
  for (const std::string& argument : arguments) {
    // Returns before the files are counted, so the settings may lack a grammar file and the caller
    // must test `help` first.
    if (argument == "--help") {
      help = true;
      return settings;
    }
    // A lone "-" counts as a file name.
    if (argument.size() > 1 && argument[0] == '-') {
      if (!readOption(argument, settings, error)) return std::nullopt;
    } else {
      files.push_back(argument);
    }
  }
  if (files.empty() || files.size() > 2) {
    error = files.empty() ? "no grammar file given" : "too many files given";
    return std::nullopt;
  }
  settings.grammarFile = files[0];
  if (files.size() == 2) settings.corpusFile = files[1];
  return settings;
}

// The defaults are written out by hand here and must change together with those in Limits.
std::string usageText() {
  return "Usage: synthor-workbench [options] grammar_file [corpus_file]\n"
         "Serves a grammar workbench to a web browser on this machine.\n"
         "\n"
         "  --listen=ADDRESS:PORT  listen there (default 127.0.0.1 and a free port)\n"
         "  --gold=FILE            gold trees to hold the parses against; the trees the page\n"
         "                         accepts are recorded there (the file is made if need be)\n"
         "  --max-memory=SIZE      memory budget of one parse (default 256M)\n"
         "  --max-time=SECONDS     time budget of one parse (default 2)\n"
         "  --max-compile-time=SECONDS\n"
         "                         longest wait for a grammar to compile (default 10)\n"
         "  --max-request-time=SECONDS\n"
         "                         longest a request may take to arrive (default 20)\n"
         "  --max-connections=N    connections open at once from one client (default 16)\n"
         "  --max-request=SIZE     largest request body (default 1M)\n"
         "  --max-sentences=N      most sentences in one parse request (default 200)\n"
         "  --max-parses=N         most parses running at once (default 2)\n"
         "  --max-trees=N          complete trees drawn per sentence (default 20)\n"
         "  --help                 print this text\n";
}

}  // namespace synthor::workbench
