#include "app/model/undo_ring.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace app {

struct UndoRing::Snapshot {
    // Lines 1..1000 at index 0..999; an empty line is a null pointer.
    std::array<std::shared_ptr<const std::u16string>, kPadLines> lines{};
    float WindowLeft = 0, WindowTop = 0, WindowHeight = 0, WindowWidth = 0;
    int32_t FirstColumn = 0, FirstLine = 0, CursorColumn = 0, CursorLine = 0;
    int32_t SelStartColumn = 0, SelStartLine = 0, SelEndColumn = 0, SelEndLine = 0;
};

namespace {

// Texts compared as bytes: much faster than comparing character by character.
bool SameText(const std::u16string &a, const std::u16string &b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
}

// A cheap key of a line: its length and its first and last eight characters.
uint64_t LineKey(const std::u16string &text) {
    uint64_t h = (text.size() + 1) * 0x9E3779B97F4A7C15ull;
    const std::size_t n = std::min<std::size_t>(text.size(), 8);
    for (std::size_t i = 0; i < n; ++i)
        h = (h ^ text[i]) * 0x100000001B3ull;
    for (std::size_t i = 0; i < n; ++i)
        h = (h ^ text[text.size() - 1 - i]) * 0x100000001B3ull;
    return h ^ (h >> 29);
}

// Where the lines of a snapshot are, by content: lets a snapshot share the lines that moved up or
// down (Enter, a paste, joining or deleting lines) instead of copying them all.
class LineIndex {
  public:
    using Lines = std::array<std::shared_ptr<const std::u16string>, kPadLines>;

    explicit LineIndex(const Lines &lines) : lines_(lines) {
        at_.fill(-1);
        for (int k = 0; k < kPadLines; ++k) {
            if (!lines[static_cast<std::size_t>(k)])
                continue;
            const uint64_t key = LineKey(*lines[static_cast<std::size_t>(k)]);
            std::size_t slot = key & kMask;
            // Long chains (many lines alike at both ends) are cut short: a line left out is only
            // copied instead of shared.
            for (int probe = 0; probe < kMaxProbes && at_[slot] >= 0; ++probe)
                slot = (slot + 1) & kMask;
            if (at_[slot] < 0) {
                at_[slot] = static_cast<int16_t>(k);
                keys_[slot] = key;
            }
        }
    }

    // The index of a line with this text, -1 when there is none.
    int Find(const std::u16string &text) const {
        const uint64_t key = LineKey(text);
        std::size_t slot = key & kMask;
        for (int probe = 0; probe <= kMaxProbes && at_[slot] >= 0; ++probe) {
            if (keys_[slot] == key && SameText(*lines_[static_cast<std::size_t>(at_[slot])], text))
                return at_[slot];
            slot = (slot + 1) & kMask;
        }
        return -1;
    }

  private:
    static constexpr std::size_t kSize = 2048;
    static constexpr std::size_t kMask = kSize - 1;
    static constexpr int kMaxProbes = 32;
    const Lines &lines_;
    std::array<int16_t, kSize> at_;
    std::array<uint64_t, kSize> keys_;
};

} // namespace

UndoRing::UndoRing() = default;
UndoRing::~UndoRing() = default;

std::shared_ptr<const UndoRing::Snapshot> UndoRing::Take(const EditorState &live) const {
    auto snapshot = std::make_shared<Snapshot>();
    // Each line is first looked for where the line before it was found (same place, or moved by
    // the same offset); after two misses in a row, anywhere in the reference snapshot.
    // When the index keeps finding nothing (new text), it is asked only for every 16th line.
    std::optional<LineIndex> index;
    int offset = 0;
    int misses = 0;
    int indexFailures = 0;
    for (int k = 0; k < kPadLines; ++k) {
        const std::u16string &text = live.Lines[static_cast<std::size_t>(k + 1)];
        if (text.empty())
            continue;
        std::shared_ptr<const std::u16string> &slot = snapshot->lines[static_cast<std::size_t>(k)];
        if (reference_) {
            const auto &ref = reference_->lines;
            auto sameAt = [&](int j) {
                return j >= 0 && j < kPadLines && ref[static_cast<std::size_t>(j)] &&
                       SameText(*ref[static_cast<std::size_t>(j)], text);
            };
            int found = -1;
            if (sameAt(k + offset))
                found = k + offset;
            else if (offset != 0 && sameAt(k))
                found = k;
            else if (++misses >= 2 && (indexFailures < 16 || indexFailures % 16 == 0)) {
                if (!index)
                    index.emplace(ref);
                found = index->Find(text);
                if (found < 0)
                    ++indexFailures;
            } else if (misses >= 2) {
                ++indexFailures;
            }
            if (found >= 0) {
                slot = ref[static_cast<std::size_t>(found)];
                offset = found - k;
                misses = 0;
                indexFailures = 0;
                continue;
            }
        }
        slot = std::make_shared<const std::u16string>(text);
    }
    snapshot->WindowLeft = live.WindowLeft;
    snapshot->WindowTop = live.WindowTop;
    snapshot->WindowHeight = live.WindowHeight;
    snapshot->WindowWidth = live.WindowWidth;
    snapshot->FirstColumn = live.FirstColumn;
    snapshot->FirstLine = live.FirstLine;
    snapshot->CursorColumn = live.CursorColumn;
    snapshot->CursorLine = live.CursorLine;
    snapshot->SelStartColumn = live.SelStartColumn;
    snapshot->SelStartLine = live.SelStartLine;
    snapshot->SelEndColumn = live.SelEndColumn;
    snapshot->SelEndLine = live.SelEndLine;
    return snapshot;
}

void UndoRing::Restore(const std::shared_ptr<const Snapshot> &snapshot, EditorState &live) {
    const Snapshot &s = *snapshot;
    for (std::size_t k = 0; k < static_cast<std::size_t>(kPadLines); ++k) {
        std::u16string &text = live.Lines[k + 1];
        if (s.lines[k])
            text = *s.lines[k];
        else
            text.clear();
    }
    live.WindowLeft = s.WindowLeft;
    live.WindowTop = s.WindowTop;
    live.WindowHeight = s.WindowHeight;
    live.WindowWidth = s.WindowWidth;
    live.FirstColumn = s.FirstColumn;
    live.FirstLine = s.FirstLine;
    live.CursorColumn = s.CursorColumn;
    live.CursorLine = s.CursorLine;
    live.SelStartColumn = s.SelStartColumn;
    live.SelStartLine = s.SelStartLine;
    live.SelEndColumn = s.SelEndColumn;
    live.SelEndLine = s.SelEndLine;
    reference_ = snapshot;
}

void UndoRing::SetUndo(bool enabled) {
    undoEnabled_ = enabled;
    if (toolbar_)
        toolbar_->SetUndoEnabled(enabled);
}

void UndoRing::SetRedo(bool enabled) {
    redoEnabled_ = enabled;
    if (toolbar_)
        toolbar_->SetRedoEnabled(enabled);
}

void UndoRing::为后退保存设置(const EditorState &live) {
    ++position_;
    if (position_ > kTrimAbove) {
        // The 30 oldest snapshots go; the newest 100 move down to slots 1 to 100.
        const int32_t shift = kTrimAbove - kKeep;
        for (int32_t k = 1; k <= kKeep; ++k)
            slots_[static_cast<std::size_t>(k)] = std::move(slots_[static_cast<std::size_t>(k + shift)]);
        for (int32_t k = kKeep + 1; k < kSlots; ++k)
            slots_[static_cast<std::size_t>(k)].reset();
        position_ = kKeep + 1;
    }
    top_ = position_;
    reference_ = Take(live);
    slots_[static_cast<std::size_t>(position_)] = reference_;
    currentSaved_ = false;
    SetUndo(true);
    SetRedo(false);
}

bool UndoRing::撤消(EditorState &live) {
    if (position_ == top_ && !currentSaved_) {
        currentSaved_ = true;
        ++position_;
        top_ = position_;
        reference_ = Take(live);
        slots_[static_cast<std::size_t>(position_)] = reference_;
    }
    bool restored = false;
    if (position_ > 1) {
        --position_;
        Restore(slots_[static_cast<std::size_t>(position_)], live);
        restored = true;
    }
    if (position_ <= 1)
        SetUndo(false);
    SetRedo(true);
    return restored;
}

bool UndoRing::重做(EditorState &live) {
    bool restored = false;
    if (position_ < top_) {
        ++position_;
        Restore(slots_[static_cast<std::size_t>(position_)], live);
        restored = true;
        if (position_ < top_) {
            SetUndo(true);
            return restored;
        }
    }
    SetRedo(false);
    SetUndo(true);
    return restored;
}

} // namespace app
