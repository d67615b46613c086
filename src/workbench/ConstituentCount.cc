#include "workbench/ConstituentCount.h"

#include <map>
#include <string>
#include <utility>

#include "api/synthor.h"

namespace synthor::workbench {

namespace {

void appendNumber(std::size_t number, std::string& key) {
  key += std::to_string(number);
  key += ' ';
}

// Numbers nodes by what they are, so that equal subtrees get equal numbers.
class NodeNumbers {
 public:
  // A word by its place and the reading the tree shows.
  std::size_t word(const api::Tree& node) {
    std::string key = "w ";
    appendNumber(node.start(), key);
    for (const std::string* tag :
         {&node.function(), &node.form(), &node.function2(), &node.form2(), &node.baseForm()}) {
      key += *tag;
      key += '\0';
    }
    return number(std::move(key));
  }
  // A constituent by its rule, span and parts; its own label is left out, so that a relabelled
  // copy is its original.
  std::size_t constituent(const api::Tree& node, std::size_t rule,
                          const std::vector<std::size_t>& parts) {
    std::string key = "c ";
    for (std::size_t n : {rule, node.start(), node.end()}) appendNumber(n, key);
    for (std::size_t part : parts) appendNumber(part, key);
    return number(std::move(key));
  }
  bool isNew() const { return isNew_; }

 private:
  std::size_t number(std::string key) {
    auto [at, inserted] = numbers_.try_emplace(std::move(key), numbers_.size());
    isNew_ = inserted;
    return at->second;
  }

  std::map<std::string, std::size_t> numbers_;
  bool isNew_ = false;
};

}  // namespace

std::vector<std::size_t> constituentsByRule(const std::vector<api::Tree>& trees,
                                            std::size_t rules) {
  std::vector<std::size_t> counts(rules);
  NodeNumbers numbers;
  // Children are numbered before their parent: a node is visited twice, the second time with
  // its children's numbers on `done`.
  struct Visit {
    api::Tree node;
    bool expanded;
  };
  for (const api::Tree& root : trees) {
    std::vector<Visit> pending{{root, false}};
    std::vector<std::size_t> done;
    while (!pending.empty()) {
      Visit visit = std::move(pending.back());
      pending.pop_back();
      const api::Tree& node = visit.node;
      if (node.isWord()) {
        done.push_back(numbers.word(node));
        continue;
      }
      if (!visit.expanded) {
        pending.push_back({node, true});
        const std::size_t count = node.childCount();
        for (std::size_t i = count; i-- > 0;) pending.push_back({node.child(i), false});
        continue;
      }
      const std::size_t count = node.childCount();
      std::vector<std::size_t> parts(done.end() - count, done.end());
      done.resize(done.size() - count);
      const api::GrammarRule* rule = node.rule();
      const std::size_t ruleNumber = rule ? rule->index : rules;
      done.push_back(numbers.constituent(node, ruleNumber, parts));
      if (rule && numbers.isNew() && rule->index < rules) ++counts[rule->index];
    }
  }
  return counts;
}

}  // namespace synthor::workbench
