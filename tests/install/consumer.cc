// Parses standard input with the grammar file named on the command line and writes the trees
// in the format named after it, through the installed header alone.
#include <synthor/synthor.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  namespace sy = synthor::api;
  if (argc != 3) {
    std::cerr << "usage: consumer GRAMMAR FORMAT < SENTENCE\n";
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  const std::string grammarText{std::istreambuf_iterator<char>(file), {}};
  const std::string sentence{std::istreambuf_iterator<char>(std::cin), {}};
  const std::optional<sy::Format> format = sy::formatNamed(argv[2]);
  if (!file || !format) return 2;
  try {
    const sy::Grammar grammar = sy::Grammar::compile(grammarText);
    const sy::Parse parse = grammar.parse(sentence);
    parse.write(std::cout, *format);
    for (const sy::Counter& counter : parse.statistics()) {
      std::cerr << counter.name << " " << counter.value << "\n";
    }
  } catch (const sy::GrammarError& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  return std::cout.flush() ? 0 : 2;
}
