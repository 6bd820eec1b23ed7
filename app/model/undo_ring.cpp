#include "app/model/undo_ring.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

namespace app {

// A line of a snapshot: the ends that it shares with a whole line of text (its base) and the
// characters of its own between them, copied. Typing, deleting or replacing inside a line leaves
// most of it as it was, so a snapshot of a pad whose every line changed a little copies only
// what changed. A line copied whole is its own base (no middle, no suffix). Bases are always
// whole texts, so a line is never more than three pieces.
struct SnapshotLine {
    std::shared_ptr<const char16_t> base;   // null for an empty line
    std::shared_ptr<const char16_t> middle; // null when there is none
    uint32_t baseLength = 0;
    uint32_t prefix = 0; // base[0, prefix) begins the line
    uint32_t suffix = 0; // base[baseLength − suffix, baseLength) ends it
    uint32_t middleLength = 0;

    std::size_t Length() const { return std::size_t{prefix} + middleLength + suffix; }
    std::u16string_view Base() const { return {base.get(), baseLength}; }
    std::u16string_view Prefix() const { return {base.get(), prefix}; }
    std::u16string_view Middle() const { return {middle.get(), middleLength}; }
    std::u16string_view Suffix() const { return {base.get() + baseLength - suffix, suffix}; }
};

namespace {

// Lines are kept in chunks of 32, line i in chunk i / 32 at i % 32 (line 0, never used, is always
// empty). A snapshot shares every chunk whose lines did not change with the snapshot before.
constexpr int kChunkLines = 32;
constexpr int kChunks = (kPadLines + kChunkLines) / kChunkLines;
static_assert(kChunks * kChunkLines > kPadLines);
static_assert(PadLines::kMarkWords * 64 >= kChunks * kChunkLines);
using Chunk = std::array<SnapshotLine, kChunkLines>;
// Chunks are compared as bytes: a line has no padding, and lines with the same bytes are made of
// the same pieces.
static_assert(sizeof(SnapshotLine) == 2 * sizeof(std::shared_ptr<const char16_t>) + 4 * sizeof(uint32_t));

// The chunk of 32 empty lines that every snapshot shares where it has nothing.
const std::shared_ptr<const Chunk> &EmptyChunk() {
    static const std::shared_ptr<const Chunk> empty = std::make_shared<const Chunk>();
    return empty;
}

// The marks of the lines of chunk c that are pad lines (one bit each, bit b for line 32·c + b).
uint32_t ChunkMarks(const PadLines &lines, int c) {
    uint32_t marks = static_cast<uint32_t>(lines.MarkWord(static_cast<std::size_t>(c / 2)) >> (32 * (c % 2)));
    if (c == 0)
        marks &= ~1u;                             // line 0
    const int last = kPadLines - c * kChunkLines; // the chunk's last pad line, as a bit
    if (last < kChunkLines - 1)
        marks &= (2u << last) - 1;
    return marks;
}

// The pad lines of chunk c, first to last.
std::pair<int, int> ChunkLines(int c) {
    return {std::max(c * kChunkLines, 1), std::min(c * kChunkLines + kChunkLines - 1, kPadLines)};
}

// Whether two snapshot lines are made of the same pieces (and so are the same text).
bool SamePieces(const SnapshotLine &a, const SnapshotLine &b) {
    return a.base == b.base && a.middle == b.middle && a.baseLength == b.baseLength && a.prefix == b.prefix &&
           a.suffix == b.suffix && a.middleLength == b.middleLength;
}

// Where the ring's marks come from: every snapshot taken or restored clears the live marks under
// a number no other clearing used, in any ring.
std::atomic<uint64_t> lastMarksIdentity{0};

} // namespace

struct UndoRing::Snapshot {
    // Never null.
    std::array<std::shared_ptr<const Chunk>, kChunks> chunks{};
    float WindowLeft = 0, WindowTop = 0, WindowHeight = 0, WindowWidth = 0;
    int32_t FirstColumn = 0, FirstLine = 0, CursorColumn = 0, CursorLine = 0;
    int32_t SelStartColumn = 0, SelStartLine = 0, SelEndColumn = 0, SelEndLine = 0;

    const SnapshotLine &Line(int i) const {
        const auto at = static_cast<std::size_t>(i);
        return (*chunks[at / kChunkLines])[at % kChunkLines];
    }
};

namespace {

// Texts compared as bytes: much faster than comparing character by character.
inline bool SameBytes(std::u16string_view a, const char16_t *b) {
    if (a.size() <= 8) // a few characters: compared in place
        return std::equal(a.begin(), a.end(), b);
    return std::memcmp(a.data(), b, a.size() * sizeof(char16_t)) == 0;
}

__attribute__((always_inline)) inline bool SameText(const SnapshotLine &line, const std::u16string &text) {
    if (line.Length() != text.size())
        return false;
    const char16_t *p = text.data();
    if (!line.middle && line.suffix == 0) // a whole line
        return text.empty() || std::memcmp(line.base.get(), p, text.size() * sizeof(char16_t)) == 0;
    // The middle, where a line that changed in place differs, first.
    return SameBytes(line.Middle(), p + line.prefix) && SameBytes(line.Prefix(), p) &&
           SameBytes(line.Suffix(), p + line.prefix + line.middleLength);
}

// The characters of a line from `at` on, at most n of them, into out.
void CopyOut(const SnapshotLine &line, std::size_t at, std::size_t n, char16_t *out) {
    for (const std::u16string_view piece : {line.Prefix(), line.Middle(), line.Suffix()}) {
        if (at >= piece.size()) {
            at -= piece.size();
            continue;
        }
        const std::size_t take = std::min(n, piece.size() - at);
        std::copy_n(piece.data() + at, take, out);
        out += take;
        n -= take;
        at = 0;
        if (n == 0)
            return;
    }
}

// A cheap key of a line: its length and its first and last eight characters.
uint64_t LineKey(std::size_t length, const char16_t *head, const char16_t *tail, std::size_t n) {
    uint64_t h = (length + 1) * 0x9E3779B97F4A7C15ull;
    for (std::size_t i = 0; i < n; ++i)
        h = (h ^ head[i]) * 0x100000001B3ull;
    for (std::size_t i = 0; i < n; ++i)
        h = (h ^ tail[i]) * 0x100000001B3ull;
    return h ^ (h >> 29);
}

uint64_t LineKey(const std::u16string &text) {
    const std::size_t n = std::min<std::size_t>(text.size(), 8);
    return LineKey(text.size(), text.data(), text.data() + text.size() - n, n);
}

uint64_t LineKey(const SnapshotLine &line) {
    const std::size_t length = line.Length(), n = std::min<std::size_t>(length, 8);
    char16_t head[8], tail[8];
    CopyOut(line, 0, n, head);
    CopyOut(line, length - n, n, tail);
    return LineKey(length, head, tail, n);
}

// Where the lines of a snapshot are, by content: lets a snapshot share the lines that moved up or
// down (Enter, a paste, joining or deleting lines) instead of copying them all.
class LineIndex {
  public:
    explicit LineIndex(const UndoRing::Snapshot &snapshot) : snapshot_(snapshot) {
        at_.fill(-1);
        for (int k = 1; k <= kPadLines; ++k) {
            const SnapshotLine &line = snapshot.Line(k);
            if (!line.base)
                continue;
            const uint64_t key = LineKey(line);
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

    // The line number of a line with this text, -1 when there is none.
    int Find(const std::u16string &text) const {
        const uint64_t key = LineKey(text);
        std::size_t slot = key & kMask;
        for (int probe = 0; probe <= kMaxProbes && at_[slot] >= 0; ++probe) {
            if (keys_[slot] == key && SameText(snapshot_.Line(at_[slot]), text))
                return at_[slot];
            slot = (slot + 1) & kMask;
        }
        return -1;
    }

  private:
    static constexpr std::size_t kSize = 2048;
    static constexpr std::size_t kMask = kSize - 1;
    static constexpr int kMaxProbes = 32;
    const UndoRing::Snapshot &snapshot_;
    std::array<int16_t, kSize> at_;
    std::array<uint64_t, kSize> keys_;
};

// Whether 32 characters of a and b are the same (written so that the compiler compares them
// many at a time).
bool SameBlock(const char16_t *a, const char16_t *b) {
    unsigned difference = 0;
    for (int j = 0; j < 32; ++j)
        difference |= static_cast<unsigned>(a[j] ^ b[j]);
    return difference == 0;
}

// How many characters a and b have in common at their starts.
std::size_t CommonPrefix(const char16_t *a, const char16_t *b, std::size_t n) {
    std::size_t i = 0;
    while (i + 32 <= n && SameBlock(a + i, b + i))
        i += 32;
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

// How many characters a and b have in common at their ends (n of them at most).
std::size_t CommonSuffix(const char16_t *aEnd, const char16_t *bEnd, std::size_t n) {
    // After one character typed, deleted or replaced, all of the rest or all but one of it is
    // the same: two comparisons of whole runs settle it.
    for (const std::size_t guess : {n, n - 1}) {
        if (guess == 0 || guess > n)
            break;
        if (std::memcmp(aEnd - guess, bEnd - guess, guess * sizeof(char16_t)) == 0)
            return guess;
    }
    std::size_t i = 0;
    while (i + 32 <= n && SameBlock(aEnd - i - 32, bEnd - i - 32))
        i += 32;
    while (i < n && aEnd[-1 - static_cast<std::ptrdiff_t>(i)] == bEnd[-1 - static_cast<std::ptrdiff_t>(i)])
        ++i;
    return i;
}

// The shortest run of shared characters worth a line of three pieces.
constexpr std::size_t kWorthSharing = 16;

} // namespace

UndoRing::UndoRing() = default;
UndoRing::~UndoRing() = default;

bool UndoRing::MarksTrusted(const EditorState &live) const {
    return reference_ && marksIdentity_ != 0 && live.Lines.MarkIdentity() == marksIdentity_;
}

void UndoRing::ClearMarks(EditorState &live) {
    marksIdentity_ = lastMarksIdentity.fetch_add(1, std::memory_order_relaxed) + 1;
    live.Lines.ClearMarks(marksIdentity_);
}

std::shared_ptr<const UndoRing::Snapshot> UndoRing::Take(EditorState &live) {
    auto snapshot = std::make_shared<Snapshot>();
    // Lines that are not marked as changed since the reference snapshot are shared without
    // reading them, a chunk of them whole. The others are compared: lines found in the reference
    // snapshot are shared; of the rest, what they do not share with the base of the reference's
    // line in their place is copied, all into one block. When the marks are not relative to the
    // reference snapshot, every line is compared.
    const bool trusted = MarksTrusted(live);
    std::array<Chunk *, kChunks> built{}; // in chunkBlock
    struct Fresh {
        SnapshotLine *slot;
        const char16_t *from; // the characters of the live line to copy
        uint32_t length;
    };
    std::array<Fresh, kPadLines> fresh;
    std::size_t freshCount = 0, freshLength = 0;
    // Each line is first looked for where the line before it was found (same place, or moved by
    // the same offset) and one line up or down, then taken as changed in place when it shares most
    // of the line that stood there, else looked for anywhere in the reference snapshot once two
    // lines in a row were missed. When the index keeps finding nothing (new text), it is asked
    // only for every 16th line.
    std::optional<LineIndex> index;
    int wholeAgain = 32; // lines in pieces that this snapshot copies whole
    int offset = 0;
    int misses = 0;
    int indexFailures = 0;
    // The chunks that may hold changed lines are built in one block.
    std::array<uint32_t, kChunks> chunkMarks;
    std::size_t toBuild = 0;
    for (int c = 0; c < kChunks; ++c) {
        chunkMarks[static_cast<std::size_t>(c)] = trusted ? ChunkMarks(live.Lines, c) : ~0u;
        toBuild += chunkMarks[static_cast<std::size_t>(c)] != 0;
    }
    const std::shared_ptr<Chunk[]> chunkBlock = toBuild > 0 ? std::make_shared<Chunk[]>(toBuild) : nullptr;
    std::size_t blockUsed = 0;
    // Whether each chunk built differs from the reference's (else the reference's is shared).
    std::array<bool, kChunks> differs{};
    for (int c = 0; c < kChunks; ++c) {
        const uint32_t marks = chunkMarks[static_cast<std::size_t>(c)];
        // Without a reference snapshot, lines are compared with empty ones.
        const Chunk &refChunk = reference_ ? *reference_->chunks[static_cast<std::size_t>(c)] : *EmptyChunk();
        if (marks == 0) {
            // Unchanged since the reference snapshot: found where they were.
            offset = misses = indexFailures = 0;
            continue;
        }
        Chunk &chunk = *(built[static_cast<std::size_t>(c)] = &chunkBlock[blockUsed++]);
        const std::size_t freshBefore = freshCount;
        const auto [first, last] = ChunkLines(c);
        for (int k = first; k <= last; ++k) {
            const auto b = static_cast<std::size_t>(k - c * kChunkLines);
            SnapshotLine &slot = chunk[b];
            const SnapshotLine &refLine = refChunk[b];
            if (!((marks >> b) & 1)) {
                slot = refLine;
                offset = misses = indexFailures = 0;
                continue;
            }
            const std::u16string &text = std::as_const(live.Lines)[static_cast<std::size_t>(k)];
            if (text.empty())
                continue;
            if (reference_) {
                const Snapshot &ref = *reference_;
                auto sameAt = [&](int j) __attribute__((always_inline)) {
                    if (j < 1 || j > kPadLines)
                        return false;
                    const SnapshotLine &line = ref.Line(j);
                    return line.base && SameText(line, text);
                };
                // A line found unchanged is shared. A line in pieces found unchanged is copied whole
                // instead (a few of them a snapshot, so that no snapshot copies them all): it stays as
                // it is now, and a whole line is compared in one piece.
                auto share = [&](int found) __attribute__((always_inline)) {
                    const SnapshotLine &line = ref.Line(found);
                    if (line.prefix == line.baseLength && !line.middle) {
                        slot.base = line.base;
                        slot.baseLength = slot.prefix = line.baseLength;
                    } else if (wholeAgain > 0) {
                        --wholeAgain;
                        fresh[freshCount++] = {&slot, text.data(), static_cast<uint32_t>(text.size())};
                        freshLength += text.size();
                    } else {
                        slot = line;
                    }
                    offset = found - k;
                    misses = 0;
                    indexFailures = 0;
                };
                if (sameAt(k + offset)) {
                    share(k + offset);
                    continue;
                }
                if (offset != 0 && sameAt(k)) {
                    share(k);
                    continue;
                }
                // Changed in place: the ends it shares with the base of the line that stood here.
                const SnapshotLine &before = ref.Line(k);
                std::size_t prefix = 0, suffix = 0;
                if (before.base) {
                    const std::u16string_view base = before.Base();
                    const std::size_t most = std::min(base.size(), text.size());
                    prefix = CommonPrefix(text.data(), base.data(), most);
                    suffix =
                        CommonSuffix(text.data() + text.size(), base.data() + base.size(), most - prefix);
                }
                const std::size_t shared = prefix + suffix;
                auto changeInPlace = [&] {
                    slot.base = before.base;
                    slot.baseLength = before.baseLength;
                    slot.prefix = static_cast<uint32_t>(prefix);
                    slot.suffix = static_cast<uint32_t>(suffix);
                    const std::size_t middle = text.size() - shared;
                    if (middle > 0) {
                        fresh[freshCount++] = {&slot, text.data() + prefix, static_cast<uint32_t>(middle)};
                        freshLength += middle;
                    }
                };
                // A few characters typed, deleted or replaced.
                if (shared >= kWorthSharing &&
                    text.size() - shared <= std::max<std::size_t>(kWorthSharing, text.size() / 8)) {
                    changeInPlace();
                    continue;
                }
                // One line opened or closed above (Enter, Delete, a join).
                const int j = k + offset;
                if (sameAt(j - 1)) {
                    share(j - 1);
                    continue;
                }
                if (sameAt(j + 1)) {
                    share(j + 1);
                    continue;
                }
                // Changed more, but still mostly as it was.
                if (shared >= kWorthSharing && 2 * shared >= text.size()) {
                    changeInPlace();
                    continue;
                }
                // Moved: after two misses in a row, looked for anywhere in the reference snapshot.
                int found = -1;
                if (++misses >= 2 && (indexFailures < 16 || indexFailures % 16 == 0)) {
                    if (!index)
                        index.emplace(ref);
                    found = index->Find(text);
                    if (found < 0)
                        ++indexFailures;
                } else if (misses >= 2) {
                    ++indexFailures;
                }
                if (found >= 0) {
                    share(found);
                    continue;
                }
            }
            fresh[freshCount++] = {&slot, text.data(), static_cast<uint32_t>(text.size())};
            freshLength += text.size();
        }
        // A chunk with characters of its own differs from the reference's; one without may still
        // (lines moved or cut), or it may have come out as the reference's after all.
        differs[static_cast<std::size_t>(c)] =
            freshCount != freshBefore || std::memcmp(&chunk, &refChunk, sizeof(Chunk)) != 0;
    }
    if (freshCount > 0) {
        const std::shared_ptr<char16_t[]> block(new char16_t[freshLength]);
        std::size_t at = 0;
        for (std::size_t i = 0; i < freshCount; ++i) {
            const Fresh &f = fresh[i];
            std::memcpy(block.get() + at, f.from, f.length * sizeof(char16_t));
            std::shared_ptr<const char16_t> piece(block, block.get() + at);
            SnapshotLine &slot = *f.slot;
            if (slot.base) {
                slot.middle = std::move(piece); // between the shared ends
                slot.middleLength = f.length;
            } else {
                slot.base = std::move(piece); // a whole line
                slot.baseLength = slot.prefix = f.length;
            }
            at += f.length;
        }
    }
    // The chunks not built, and those that came out as the reference's, are the reference's.
    for (std::size_t c = 0; c < static_cast<std::size_t>(kChunks); ++c) {
        if (built[c] && differs[c])
            snapshot->chunks[c] = std::shared_ptr<const Chunk>(chunkBlock, built[c]);
        else
            snapshot->chunks[c] = reference_ ? reference_->chunks[c] : EmptyChunk();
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
    // A line is written only when it may differ: when the live marks are relative to the reference
    // snapshot, an unmarked line whose pieces the two snapshots share already holds the text.
    const bool trusted = MarksTrusted(live);
    for (int c = 0; c < kChunks; ++c) {
        const Chunk &chunk = *s.chunks[static_cast<std::size_t>(c)];
        const uint32_t marks = trusted ? ChunkMarks(live.Lines, c) : ~0u;
        if (trusted && marks == 0 && &chunk == reference_->chunks[static_cast<std::size_t>(c)].get())
            continue;
        const auto [first, last] = ChunkLines(c);
        for (int k = first; k <= last; ++k) {
            const auto b = static_cast<std::size_t>(k - c * kChunkLines);
            const SnapshotLine &line = chunk[b];
            if (trusted && !((marks >> b) & 1) &&
                SamePieces(line, (*reference_->chunks[static_cast<std::size_t>(c)])[b]))
                continue;
            std::u16string &text = live.Lines[static_cast<std::size_t>(k)];
            text.assign(line.Prefix());
            text.append(line.Middle());
            text.append(line.Suffix());
        }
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
    ClearMarks(live);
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

void UndoRing::为后退保存设置(EditorState &live) {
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
    ClearMarks(live);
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
        ClearMarks(live);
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
