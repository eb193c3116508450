/*
 * Checks how a context owns its single instances and how contexts nest. An instance is built on
 * its first request and kept; one requested inside another's constructor is finished first, so
 * destruction in reverse order leaves it alive until its user is gone.
 */
#include <gmock/gmock.h>

#include "engine/app_context.h"

namespace {

using engine::AppContext;

// First and Second write through this unchecked, so it must point at a live list from before
// either is built until the context owning them is destroyed.
std::vector<std::string>* journal = nullptr;

struct First {
    First() { journal->push_back("first+"); }
    ~First() { journal->push_back("first-"); }
    int value = 0;
};

/// Built from its context, and reaches another single instance from its constructor, as managers do.
struct Second {
    explicit Second(AppContext& context) {
        context.Single<First>();
        journal->push_back("second+");
    }
    ~Second() { journal->push_back("second-"); }
};

TEST(AppContextTest, SingleInstancesAreFreshPerContextAndDestroyedNewestFirst) {
    std::vector<std::string> events;
    journal = &events;
    {
        AppContext context;
        EXPECT_EQ(&AppContext::Current(), &context);
        context.Single<Second>();
        context.Single<First>().value = 5;
        EXPECT_EQ(context.Single<First>().value, 5);
    }
    EXPECT_THAT(events, testing::ElementsAre("first+", "second+", "second-", "first-"));
    EXPECT_FALSE(AppContext::HasCurrent());
    {
        AppContext context;
        EXPECT_EQ(context.Single<First>().value, 0) << "nothing leaks from one context to the next";
    }
    journal = nullptr;
}

TEST(AppContextTest, NestedContextsRestoreTheOuterOne) {
    AppContext outer;
    {
        AppContext inner;
        EXPECT_EQ(&AppContext::Current(), &inner);
    }
    EXPECT_EQ(&AppContext::Current(), &outer);
}

}  // namespace
