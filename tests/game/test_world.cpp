/*
 * Checks that a world holds one instance of each single type, hides the instances of the world
 * around it, and destroys its own newest first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/world.h"

namespace {

// The destructors append here, so the order can still be read once the instances are gone.
std::vector<std::string> g_order;

struct Alpha : game::Single<Alpha> {
  int value = 1;
  ~Alpha() { g_order.push_back("alpha"); }
};
struct Beta : game::Single<Beta> {
  ~Beta() { g_order.push_back("beta"); }
};

TEST(World, SingleInstancesBelongToTheInnermostWorld) {
  g_order.clear();
  {
    game::World outer;
    EXPECT_EQ(Alpha::Instance(), nullptr);
    Alpha& a = Alpha::CreateInstance();
    a.value = 5;
    EXPECT_EQ(&Alpha::CreateInstance(), &a);  // later calls return the same instance
    Beta::CreateInstance();
    {
      game::World inner;  // a test's fresh world
      EXPECT_EQ(Alpha::Instance(), nullptr);
      EXPECT_EQ(Alpha::CreateInstance().value, 1);
    }
    EXPECT_EQ(Alpha::Instance()->value, 5);
    // Drops the entry left by the inner world's Alpha.
    g_order.clear();
  }
  EXPECT_EQ(g_order, (std::vector<std::string>{"beta", "alpha"}));  // newest first
}

}  // namespace
