// Renderings of tokens and their structure numbers: deep constituents, equal and unequal ones.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>

#include "fixture.h"
#include "tokens/StructureIds.h"

namespace synthor::testing {
namespace {

// Runs `body` on a thread with a small stack, where a call per level of a deep tree overflows.
void onSmallStack(std::function<void()> body) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 32 * 1024), 0);
  pthread_t thread;
  auto run = [](void* argument) -> void* {
    (*static_cast<std::function<void()>*>(argument))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, &body), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

// r( N r( N ... r( E ) ... ) ), `depth` constituents deep.
Token* deepTree(World& w, int depth) {
  Token* tree = w.leaf("X", "E", "e");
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
    text = tree->toString();
    number = w.context.structures.of(*tree);
  });
  std::string expected;
  for (int level = 1; level < depth; ++level) expected += ":r( X:N\"n\"'n' ";
  expected += "X:E\"e\"'e'";
  for (int level = 1; level < depth; ++level) expected += " ) ";
  EXPECT_EQ(text, expected);
  EXPECT_NE(number, 0u);
}

// The structure number stands in for the rendering in the duplicate check: equal renderings
// must get equal numbers, different ones different numbers.
struct StructureCase {
  const char* name;
  std::function<Token*(World&)> left;
  std::function<Token*(World&)> right;
};

class StructureNumbers : public ::testing::TestWithParam<StructureCase> {};

TEST_P(StructureNumbers, AreEqualExactlyWhenRenderingsAre) {
  World w;
  Token* left = GetParam().left(w);
  Token* right = GetParam().right(w);
  const bool sameText = left->toString() == right->toString();
  EXPECT_EQ(w.context.structures.of(*left) == w.context.structures.of(*right), sameText)
      << left->toString() << " / " << right->toString();
}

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
                      [](World& w) { return w.leaf("A:B", ""); }}),
    [](const ::testing::TestParamInfo<StructureCase>& param) { return param.param.name; });

}  // namespace
}  // namespace synthor::testing
