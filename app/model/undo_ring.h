// The undo ring of the pad: before every change the whole EditorState is kept as a snapshot, up
// to 130 of them, trimmed to the newest 100 when it overflows. Undo steps back through the ring,
// storing the live state first so that redo can return to it.
//
// Snapshots share the texts of lines that did not change since the snapshot before (also when they
// moved up or down), and a line changed inside shares its unchanged beginning and end with the
// line it came from: taking a snapshot copies only the characters that changed, so even a pad
// whose every line changed takes little time and a full ring of a large pad stays small.
//
// A snapshot keeps its lines in chunks of 32 that later snapshots share whole, and the ring reads
// only the lines that the live state marks as possibly changed (see PadLines) when the marks are
// relative to the snapshot it last took or restored: a snapshot after one typed character copies
// one chunk and compares one line, however full the pad is.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/model/settings_record.h"

namespace app {

// The enabled state of the toolbar's undo item (4) and redo item (5).
class UndoToolbar {
  public:
    virtual ~UndoToolbar() = default;
    virtual void SetUndoEnabled(bool enabled) = 0;
    virtual void SetRedoEnabled(bool enabled) = 0;
};

class UndoRing {
  public:
    // Slots 1 to 131 hold snapshots (slot 0 is never used); the 131st snapshot in a row trims the
    // ring to the newest 100.
    static constexpr int32_t kSlots = 136;
    static constexpr int32_t kTrimAbove = 130;
    static constexpr int32_t kKeep = 100;

    UndoRing();
    ~UndoRing();
    UndoRing(const UndoRing &) = delete;
    UndoRing &operator=(const UndoRing &) = delete;

    // Told of every change of the two items' state (both start disabled).
    void SetToolbar(UndoToolbar *toolbar) { toolbar_ = toolbar; }

    // 为后退保存设置: takes a snapshot of the live state; any redo history above it is dropped.
    // The live state is not const because its line marks are cleared: from then on they tell the
    // ring which lines may differ from this snapshot.
    void 为后退保存设置(EditorState &live);
    // 撤消: the first undo after a change stores the live state on top of the ring; then the live
    // state steps back one snapshot. True when the live state was replaced (the pad is redrawn).
    bool 撤消(EditorState &live);
    // 重做: steps forward one snapshot. True when the live state was replaced.
    bool 重做(EditorState &live);

    int32_t UndoPosition() const { return position_; }
    int32_t UndoTop() const { return top_; }
    bool UndoCurrentSaved() const { return currentSaved_; }
    bool UndoEnabled() const { return undoEnabled_; }
    bool RedoEnabled() const { return redoEnabled_; }

    struct Snapshot;

  private:
    std::shared_ptr<const Snapshot> Take(EditorState &live);
    void Restore(const std::shared_ptr<const Snapshot> &snapshot, EditorState &live);
    // Whether the live lines' marks tell which lines may differ from reference_.
    bool MarksTrusted(const EditorState &live) const;
    // Clears the live lines' marks: from now on they are relative to reference_.
    void ClearMarks(EditorState &live);
    void SetUndo(bool enabled);
    void SetRedo(bool enabled);

    std::array<std::shared_ptr<const Snapshot>, kSlots> slots_{};
    // The snapshot the live state last equalled or was taken from: lines equal to its lines are
    // shared with it.
    std::shared_ptr<const Snapshot> reference_;
    // The identity given to the live lines when their marks were last cleared (0: never).
    uint64_t marksIdentity_ = 0;
    int32_t position_ = 0;
    int32_t top_ = 0;
    bool currentSaved_ = false;
    bool undoEnabled_ = false;
    bool redoEnabled_ = false;
    UndoToolbar *toolbar_ = nullptr;
};

} // namespace app
