// Renderings of tokens and their structure numbers: deep constituents, equal and unequal ones.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>
#include <vector>

#include "fixture.h"
#include "tokens/Renderings.h"
#include "tokens/StructureIds.h"
#include "tokens/TokenArena.h"

namespace synthor::testing {
namespace {

// Runs `body` on a thread with a small stack, where a call per level of a deep tree overflows.
void onSmallStack(std::function<void()> body) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  // The tree below is 2000 levels deep, so 32 KiB leaves about 16 bytes a level, far less than a
  // call with locals of its own would use.
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 32 * 1024), 0);
  pthread_t thread;
  // pthread_create takes a plain function pointer, and a lambda converts to one only without
  // captures, so the body has to come in through the void* argument.
  auto run = [](void* argument) -> void* {
    (*static_cast<std::function<void()>*>(argument))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, &body), 0);
  // The thread holds a pointer to the parameter body, and the body may write to the caller's
  // locals. Joining before the return keeps both alive while the thread runs and lets the caller
  // read the results afterwards.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

// r( N r( N ... r( E ) ... ) ), `depth` constituents deep.
Token* deepTree(World& w, int depth) {
  Token* tree = w.leaf("X", "E", "e");
  // Each round wraps the tree so far in a new group, so it grows from the innermost word outwards
  // without recursion. The leaf counts as a level: depth 3 runs the loop twice and gives r( N r( N
  // E ) ).
  for (int level = 1; level < depth; ++level)
    tree = w.group("", "r", {w.leaf("X", "N", "n"), tree});
  return tree;
}

TEST(DeepConstituent, RendersAndGetsItsNumberWithoutACallPerLevel) {
  World w;
  const int depth = 2000;
  Token* tree = deepTree(w, depth);
  std::string text;
  std::uint32_t number = 0;
  onSmallStack([&] {
    text = w.rendered(*tree);
    number = w.context.structures.of(*tree);
  });
  std::string expected;
  for (int level = 1; level < depth; ++level) expected += ":r( X:N\"n\"'n' ";
  expected += "X:E\"e\"'e'";
  for (int level = 1; level < depth; ++level) expected += " ) ";
  EXPECT_EQ(text, expected);
  EXPECT_NE(number, 0u);
}

// The arena keeps children's renderings by token: a block given back and reused by another
// token must not show the rendering of the token that was there before.
TEST(KeptRenderings, GoWithTheirTokenAndNeverShowForTheTokenInItsBlock) {
  World w;
  TokenArena& arena = w.context.arena;
  Token* dog = w.leaf("H", "N", "dog");
  EXPECT_EQ(w.rendered(*w.group("S", "np", {dog})), "S:np( H:N\"dog\"'dog' ) ");
  ASSERT_TRUE(dog->rendered);
  arena.destroy(dog);
  Token* cat = w.leaf("H", "N", "cat");
  ASSERT_EQ(cat, dog) << "the block is reused";
  EXPECT_FALSE(cat->rendered);
  EXPECT_EQ(w.rendered(*w.group("S", "np", {cat})), "S:np( H:N\"cat\"'cat' ) ");
  // Forgotten renderings leave their slots behind; the table still finds every kept one.
  std::vector<Token*> kept;
  for (int i = 0; i < 2000; ++i) {
    Token* word = w.leaf("H", "N", "w" + std::to_string(i));
    w.rendered(*w.group("", "np", {word}));
    if (i % 2) {
      arena.destroy(word);
    } else {
      kept.push_back(word);
    }
  }
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const std::string text = "w" + std::to_string(2 * i);
    EXPECT_EQ(arena.renderings().of(*kept[i]), "H:N\"" + text + "\"'" + text + "'");
  }
}

// The renderings are the arena's, so the budget sees them as held; a new sentence starts
// without them.
TEST(KeptRenderings, CountAsHeldUntilTheArenaIsCleared) {
  World w;
  TokenArena& arena = w.context.arena;
  const std::string longWord(100000, 'x');
  Token* tree = w.group("", "np", {w.leaf("H", "N", longWord)});
  const std::size_t before = arena.bytesReserved();
  w.rendered(*w.group("S", "cl", {tree}));
  EXPECT_GE(arena.bytesReserved(), before + 2 * longWord.size());
  arena.clear();
  EXPECT_LT(arena.bytesReserved(), longWord.size());
  Token* again = w.leaf("H", "N", "dog");
  EXPECT_FALSE(again->rendered);
  EXPECT_EQ(w.rendered(*w.group("S", "np", {again})), "S:np( H:N\"dog\"'dog' ) ");
}

Token* word(World& w, const std::string& function, const std::string& form,
            const std::string& function2, const std::string& form2, const std::string& wordForm,
            const std::string& baseForm) {
  return w.context.arena.word(function, form, function2, form2, wordForm, baseForm);
}

Token* head(World& w, const std::string& function, const std::string& form,
            const std::string& function2, const std::string& form2, std::vector<Token*> children,
            const std::string& baseForm = "", const std::string& wordForm = "") {
  return w.context.arena.group(w.context.arena.children(children), function, form, function2, form2,
                               wordForm, baseForm);
}

// The structure number stands in for the rendering in the duplicate check: equal renderings
// must get equal numbers, different ones different numbers.
struct StructureCase {
  // Becomes part of the test's name, so it must be unique in the list and hold only letters,
  // digits and underscores.
  const char* name;
  // Both sides are functions of the World because tokens live in its arena and numbers can only be
  // compared within one StructureIds. The test calls them on the same World.
  std::function<Token*(World&)> left;
  std::function<Token*(World&)> right;
};

class StructureNumbers : public ::testing::TestWithParam<StructureCase> {};

TEST_P(StructureNumbers, AreEqualExactlyWhenRenderingsAre) {
  World w;
  Token* left = GetParam().left(w);
  Token* right = GetParam().right(w);
  const bool sameText = w.rendered(*left) == w.rendered(*right);
  EXPECT_EQ(w.context.structures.of(*left) == w.context.structures.of(*right), sameText)
      << w.rendered(*left) << " / " << w.rendered(*right);
}

// The cases pair tokens that a careless key would mix up. Some render alike from different
// strings, as function "A" with form "B" and function "A:B" with no form, and must share a number.
// Others hold the same strings in different places, as "A_B" and "A:B", and must not.
INSTANTIATE_TEST_SUITE_P(
    Tokens, StructureNumbers,
    ::testing::Values(
        StructureCase{"equal_groups_over_distinct_equal_children",
                      [](World& w) { return w.group("S", "np", {w.leaf("H", "N", "dog")}); },
                      [](World& w) { return w.group("S", "np", {w.leaf("H", "N", "dog")}); }},
        StructureCase{"different_label",
                      [](World& w) { return w.group("S", "np", {w.leaf("H", "N", "dog")}); },
                      [](World& w) { return w.group("O", "np", {w.leaf("H", "N", "dog")}); }},
        StructureCase{"different_child_order",
                      [](World& w) {
                        // The same two words in both groups, here A before B, so a number made
                        // from the set of children without their order would fail.
                        return w.group("", "np", {w.leaf("A", "N"), w.leaf("B", "N")});
                      },
                      [](World& w) {
                        return w.group("", "np", {w.leaf("B", "N"), w.leaf("A", "N")});
                      }},
        StructureCase{
            "child_nested_one_level_deeper",
            [](World& w) { return w.group("", "np", {w.leaf("A", "N")}); },
            [](World& w) { return w.group("", "np", {w.group("", "np", {w.leaf("A", "N")})}); }},
        StructureCase{"group_against_ambiguous_word",
                      [](World& w) { return w.group("", "", {w.leaf("A", "N")}); },
                      [](World& w) { return w.readings({w.leaf("A", "N")}); }},
        StructureCase{"tags_that_render_alike",  // "A:B" either way
                      [](World& w) { return w.leaf("A", "B"); },
                      [](World& w) { return w.leaf("A:B", ""); }},
        StructureCase{"groups_whose_tags_render_alike",  // "A:B_C" either way
                      [](World& w) { return head(w, "A", "B", "C", "", {w.leaf("X", "N")}); },
                      [](World& w) { return head(w, "A:B_C", "", "", "", {w.leaf("X", "N")}); }},
        StructureCase{"second_tags_told_apart",  // "A_B" and "A:B"
                      [](World& w) { return word(w, "A", "", "B", "", "w", "b"); },
                      [](World& w) { return word(w, "A", "B", "", "", "w", "b"); }},
        StructureCase{"base_form_against_word_form",  // "A\"w\"" and "A'w'"
                      [](World& w) { return word(w, "A", "", "", "", "", "w"); },
                      [](World& w) { return word(w, "A", "", "", "", "w", ""); }},
        StructureCase{"words_differing_in_base_form_alone",
                      [](World& w) { return word(w, "A", "", "", "", "w", "b"); },
                      [](World& w) { return word(w, "A", "", "", "", "w", "c"); }},
        StructureCase{"groups_differing_in_base_form_alone",  // which a head does not show
                      [](World& w) { return head(w, "S", "np", "", "", {w.leaf("X", "N")}, "b"); },
                      [](World& w) { return head(w, "S", "np", "", "", {w.leaf("X", "N")}, "c"); }},
        StructureCase{
            "groups_differing_in_word_form",
            [](World& w) { return head(w, "S", "np", "", "", {w.leaf("X", "N")}, "", "w"); },
            [](World& w) { return head(w, "S", "np", "", "", {w.leaf("X", "N")}, "", "v"); }},
        StructureCase{"childless_group_against_word",  // "A:N( ) " and "A:N"
                      [](World& w) { return w.group("A", "N", {}); },
                      [](World& w) { return w.leaf("A", "N"); }},
        StructureCase{"one_more_child",
                      [](World& w) { return w.group("", "np", {w.leaf("A", "N")}); },
                      [](World& w) {
                        // The added child equals the first one, so a number that ignored repeated
                        // children would be the same for both groups.
                        return w.group("", "np", {w.leaf("A", "N"), w.leaf("A", "N")});
                      }},
        StructureCase{"readings_in_another_order",
                      [](World& w) {
                        return w.readings({w.leaf("A", "N"), w.leaf("B", "N")});
                      },
                      [](World& w) {
                        return w.readings({w.leaf("B", "N"), w.leaf("A", "N")});
                      }},
        StructureCase{"equal_ambiguous_words",
                      [](World& w) {
                        // Each side makes its own leaves, so equal numbers can only come from the
                        // content of the readings, not from their addresses.
                        return w.readings({w.leaf("A", "N"), w.leaf("B", "N")});
                      },
                      [](World& w) {
                        return w.readings({w.leaf("A", "N"), w.leaf("B", "N")});
                      }}),
    [](const ::testing::TestParamInfo<StructureCase>& param) { return param.param.name; });

// The fast engine numbers a constituent before making it: from the strings rewriting would give
// a matched token, held apart from the sentence's pool, and from its children's numbers. Those
// numbers must be the ones the tokens get once made.
TEST(StructureNumbers, OfTokensNotYetMadeAreThoseOfTheTokensMade) {
  World w;
  const std::vector<Token*> tokens = {w.leaf("H", "N", "dog"), w.clauseWithAmbiguousVerb(),
                                      w.readings({w.leaf("P", "V"), w.leaf("H", "N")})};
  // Equal to pooled strings ("H", "N", "dog") or not, at addresses of their own.
  const std::string function = "H", form = "N", function2 = "X", none, wordForm = "dog";
  const TagStrings rewritten{function, form, function2, none, wordForm, wordForm};
  StructureIds& ids = w.context.structures;
  for (Token* token : tokens) {
    ids.of(*token);
    const std::uint32_t predicted = ids.ofRewritten(*token, rewritten);
    Token* made = w.context.arena.rewrite(*token, rewritten);
    EXPECT_EQ(ids.of(*made), predicted) << w.rendered(*made);
  }
  const Token* group = tokens[1];
  std::vector<std::uint32_t> children;
  for (const Token* child : group->children()) children.push_back(child->structureId);
  EXPECT_EQ(ids.ofGroup(group->strings(), children), ids.of(*group));
  children.pop_back();
  EXPECT_NE(ids.ofGroup(group->strings(), children), ids.of(*group));
}

}  // namespace
}  // namespace synthor::testing
