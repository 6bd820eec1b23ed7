#include "app/model/undo_ring.h"

#include <utility>

namespace app {

struct UndoRing::Snapshot {
    // Lines 1..1000 at index 0..999; an empty line is a null pointer.
    std::array<std::shared_ptr<const std::u16string>, kPadLines> lines{};
    float WindowLeft = 0, WindowTop = 0, WindowHeight = 0, WindowWidth = 0;
    int32_t FirstColumn = 0, FirstLine = 0, CursorColumn = 0, CursorLine = 0;
    int32_t SelStartColumn = 0, SelStartLine = 0, SelEndColumn = 0, SelEndLine = 0;
};

UndoRing::UndoRing() = default;
UndoRing::~UndoRing() = default;

std::shared_ptr<const UndoRing::Snapshot> UndoRing::Take(const EditorState &live) const {
    auto snapshot = std::make_shared<Snapshot>();
    for (std::size_t k = 0; k < static_cast<std::size_t>(kPadLines); ++k) {
        const std::u16string &text = live.Lines[k + 1];
        if (text.empty())
            continue;
        if (reference_) {
            const std::shared_ptr<const std::u16string> &old = reference_->lines[k];
            if (old && *old == text) {
                snapshot->lines[k] = old;
                continue;
            }
        }
        snapshot->lines[k] = std::make_shared<const std::u16string>(text);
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
