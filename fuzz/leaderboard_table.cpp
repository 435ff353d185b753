// The desktop's stored leaderboard table, read from arbitrary bytes: what is
// read is a table (best first, each score once, at most ten, positive scores,
// non-negative times), written back it reads the same, and a submit on top of
// it keeps an unreadable text aside instead of losing it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/Log.h"
#include "io/KeyValueStore.h"
#include "platform/desktop/LocalLeaderboard.h"

namespace {

struct Setup {
    Setup() { eng::setLogSink([](const std::string&) {}, true); }
} setup;

void check(bool ok) {
    if (!ok) std::abort();
}

void checkTable(const std::vector<LocalLeaderboard::Entry>& entries) {
    check(entries.size() <= static_cast<size_t>(LocalLeaderboard::SIZE));
    for (size_t i = 0; i < entries.size(); ++i) {
        check(entries[i].score > 0 && entries[i].time >= 0);
        if (i > 0) check(entries[i - 1].score > entries[i].score);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> problems;
    bool unparsable = false;
    const auto entries = LocalLeaderboard::parse(text, "leaderboard", problems, unparsable);
    checkTable(entries);
    check(!unparsable || entries.empty());

    std::vector<std::string> again;
    bool againUnparsable = false;
    check(LocalLeaderboard::parse(LocalLeaderboard::toJson(entries), "x", again, againUnparsable) == entries);
    check(again.empty() && !againUnparsable);

    // Submitting over the stored text: a better score always enters, and text that could
    // not be read is kept aside whole.
    eng::KeyValueStore store;
    store.open(":memory:");
    store.setStringForKey(LocalLeaderboard::KEY, text);
    const int best = entries.empty() ? 1 : (entries.front().score < 2147483647 ? entries.front().score + 1 : 0);
    if (best > 0) {
        check(LocalLeaderboard::submit(store, best, 7));
        const auto after = LocalLeaderboard::load(store);
        checkTable(after);
        check(!after.empty() && after.front().score == best);
        if (unparsable) check(store.getStringForKey(LocalLeaderboard::UNREADABLE_KEY, "") == text);
    }
    return 0;
}
