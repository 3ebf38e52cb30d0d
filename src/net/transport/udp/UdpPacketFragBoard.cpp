/*
 * Queues outgoing messages per destination and hands them out one datagram at a time. AddNewPacket
 * copies a message into a list for its priority and links the destination into a round-robin ring;
 * a pop picks the first destination that is due, merges its new messages into the ordered lists,
 * and emits either a whole packet or the next fragment of a coalesced unit. Items move from the
 * lists to the unit and then to the output, which gives them back to the board's free list when it
 * is reset. The bytes sent are reported after the pop and charged to the destination popped last.
 */
#include "net/transport/udp/UdpPacketFragBoard.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "net/core/CompactScalar.h"
#include "net/core/TcpLayer.h"
#include "net/core/UniqueId.h"
#include "net/runtime/Exception.h"
#include "net/transport/udp/IntrusiveList.h"
#include "net/transport/udp/SendBrake.h"

namespace Net {

// One queued message.
struct UdpPacketCtx {
  // Drop compares the item with this value and checks isFree, so a damaged item or a second
  // release throws instead of entering the free list.
  static constexpr uint16_t kGuard = 7654;

  uint16_t guard = kGuard;
  ListLinks<UdpPacketCtx> links;
  std::vector<uint8_t> packet;
  int64_t enqueueTimeMs = 0;
  int32_t ttl = -1;
  HostID hostID = HostID_None;
  UniqueID uniqueID;
  bool isFree = false;

  int32_t Length() const { return static_cast<int32_t>(packet.size()); }
};

namespace {

using ItemList = IntrusiveList<UdpPacketCtx, &UdpPacketCtx::links>;

constexpr int kPriorityCount = 6;
constexpr int kUrgentPriorityCount = 2;  // Ring0 and Ring1: never delayed, braked or expired
constexpr size_t kMaxUnitItems = 1021;
constexpr int64_t kFreeItemTrimIntervalMs = 10000;

// A unique id counts per host: the same id for two hosts behind one address names two separate
// messages.
struct UniqueIDPacketInfo {
  HostID hostID;
  UniqueID uniqueID;
  bool operator==(const UniqueIDPacketInfo&) const = default;
};

struct UniqueIDPacketInfoHash {
  size_t operator()(const UniqueIDPacketInfo& info) const {
    return std::hash<UniqueID>()(info.uniqueID) ^
           (static_cast<size_t>(info.hostID) * 0x9E3779B97F4A7C15ull);
  }
};

// The items of one list that carry a unique id.
using UniqueIdIndex = std::unordered_map<UniqueIDPacketInfo, UdpPacketCtx*, UniqueIDPacketInfoHash>;

UniqueIDPacketInfo InfoOf(const UdpPacketCtx& item) { return {item.hostID, item.uniqueID}; }

// A list that normalization fills, with the index of its unique ids.
struct IndexedList {
  ItemList items;
  UniqueIdIndex index;
};

// The waiting messages of one priority. New messages go to the unindexed lists, and unique ids are
// compared only when a pop normalizes the queue; until then an old message and its replacement
// both count in the totals.
struct PerPriorityQueue {
  IndexedList coalesce;  // to be coalesced and fragmented, in order
  IndexedList whole;     // each to leave as one whole datagram, in order
  ItemList newCoalesce;  // added since the last normalization
  ItemList newWhole;
  int64_t nextCleanUpTimeMs = 0;  // 0 until the first normalization

  bool HasItems() const {
    return !coalesce.items.Empty() || !whole.items.Empty() || !newCoalesce.Empty() ||
           !newWhole.Empty();
  }
};

// Adding as unsigned makes the number wrap, so 2147483647 is followed by -2147483648 without
// signed overflow.
int32_t NextPacketID(int32_t id) { return static_cast<int32_t>(static_cast<uint32_t>(id) + 1); }

// One destination.
struct PacketQueue {
  explicit PacketQueue(bool enableSendBrake) : sendBrake(enableSendBrake) {}

  // Items of a unit under fragmentation are no longer listed, so both places have to be checked.
  bool IsEmpty() const { return listedCount == 0 && fragBoarded.empty(); }
  bool HasUrgentItem() const {
    for (int p = 0; p < kUrgentPriorityCount; ++p) {
      if (priorities[p].HasItems()) return true;
    }
    return false;
  }
  int64_t GetTotalLengthInBytes() const {
    // For a unit only the unsent part counts: 3000 bytes with one 1300-byte fragment gone leave
    // 1700.
    return listedBytes + (fragBoarded.empty() ? 0 : fragBoardedLength - fragSentBytes);
  }
  int32_t GetTotalCount() const { return listedCount + static_cast<int32_t>(fragBoarded.size()); }

  ListLinks<PacketQueue> roundLinks;
  PerPriorityQueue priorities[kPriorityCount];
  int64_t listedBytes = 0;  // of the items in the priority lists
  int32_t listedCount = 0;
  int64_t lastActivityTimeMs = 0;
  int64_t nextSendTimeMs = 0;
  // When a pop last left it empty; a new queue has been empty since long before the clock's
  // start.
  int64_t emptiedTimeMs = std::numeric_limits<int64_t>::min() / 2;
  AddrPort destAddr;
  uint8_t filterTag = 0;
  // The unit being fragmented.
  std::vector<UdpPacketCtx*> fragBoarded;
  int32_t fragBoardedPacketID = 0;
  int32_t fragBoardedLength = 0;
  int32_t fragBoardedTtl = -1;
  int32_t nextFragID = 0;
  // Position in the unit as a byte count; curPacketIndex and curPacketOffset give the same
  // position as an item of fragBoarded and an offset in it, and the three advance together.
  int32_t fragSentBytes = 0;
  int32_t curPacketOffset = 0;
  int32_t curPacketIndex = 0;
  // Shared by whole packets and units, so a number is not used for both. It belongs to the queue:
  // when the queue is destroyed and made again, numbering restarts at 1.
  int32_t lastPacketID = 0;  // the first packet is number 1
  int32_t coalesceIntervalMs = CNetConfig::EveryRemoteIssueSendOnNeedIntervalMs;
  CSendBrake sendBrake;
};

}  // namespace

// Owns the queues and the message items. An item is in one place at a time: a priority list, the
// unit being fragmented, an output's sent items or the free list.
struct CUdpPacketFragBoard::State {
  explicit State(bool brake) : enableSendBrake(brake) {}
  ~State() {
    // DestroyItems moves the items to the free list, so the deleting loop has to follow. Items
    // still held by an output are not reached here; that output must be reset while the board
    // exists, because the reset calls the board.
    for (auto& entry : queues) DestroyItems(*entry.second);
    for (UdpPacketCtx* item : freeItems) delete item;
  }

  UdpPacketCtx* NewItem() {
    if (freeItems.empty()) return new UdpPacketCtx;
    UdpPacketCtx* item = freeItems.back();
    freeItems.pop_back();
    // The low-water mark tells TrimFreeItems how far demand has eaten into the spares.
    freeLowest = std::min(freeLowest, freeItems.size());
    item->isFree = false;
    return item;
  }

  void Drop(UdpPacketCtx* item) {
    if (item->guard != UdpPacketCtx::kGuard || item->isFree) ThrowInvalidArgumentException();
    // The vector keeps its capacity when cleared, so a reused item can take a message of similar
    // size without allocating.
    item->packet.clear();
    item->uniqueID = UniqueID();
    item->hostID = HostID_None;
    item->ttl = -1;
    item->isFree = true;
    freeItems.push_back(item);
    freeHighest = std::max(freeHighest, freeItems.size());
  }

  // Takes a listed item out of its list (and index) without releasing it.
  static void Unlist(PacketQueue& queue, IndexedList& list, UdpPacketCtx* item) {
    if (item->uniqueID.value != 0) {
      auto it = list.index.find(InfoOf(*item));
      // The entry is erased only if it points to this item, so another item's entry under the same
      // key would survive.
      if (it != list.index.end() && it->second == item) list.index.erase(it);
    }
    list.items.Remove(item);
    // Subtracts the present length, so an item's bytes must not change size while it is listed.
    queue.listedBytes -= item->Length();
    --queue.listedCount;
  }

  void Discard(PacketQueue& queue, IndexedList& list, UdpPacketCtx* item) {
    Unlist(queue, list, item);
    Drop(item);
  }

  void DestroyItems(PacketQueue& queue) {
    for (UdpPacketCtx* item : queue.fragBoarded) Drop(item);
    queue.fragBoarded.clear();
    for (PerPriorityQueue& priority : queue.priorities) {
      for (ItemList* list : {&priority.coalesce.items, &priority.whole.items, &priority.newCoalesce,
                             &priority.newWhole}) {
        while (UdpPacketCtx* item = list->PopFront()) Drop(item);
      }
      // The items are on the free list by now, and entries left here would point to recycled
      // messages.
      priority.coalesce.index.clear();
      priority.whole.index.clear();
    }
    queue.listedBytes = 0;
    queue.listedCount = 0;
  }

  void DestroyQueue(std::unordered_map<AddrPort, std::unique_ptr<PacketQueue>>::iterator it) {
    PacketQueue* queue = it->second.get();
    // The ring and lastPopped hold raw pointers to the queue, so both are cleared before the erase
    // frees it.
    if (round.Contains(queue)) round.Remove(queue);
    if (lastPopped == queue) lastPopped = nullptr;
    DestroyItems(*queue);
    queues.erase(it);
  }

  // Moves what was added since the last normalization behind the list, replacing the waiting
  // item of the same unique id in its place. cleanUp first discards expired items of the list
  // (its last one excepted).
  void MoveNew(PacketQueue& queue, ItemList& added, IndexedList& list, bool cleanUp,
               int64_t nowMs) {
    if (cleanUp) {
      for (UdpPacketCtx* item = list.items.Front(); item && item != list.items.Back();) {
        // The successor is read before Discard takes the item out of the list.
        UdpPacketCtx* next = ItemList::Next(item);
        if (nowMs - item->enqueueTimeMs > CNetConfig::CleanUpOldPacketIntervalMs) {
          Discard(queue, list, item);
        }
        item = next;
      }
    }
    while (UdpPacketCtx* item = added.PopFront()) {
      if (item->uniqueID.value != 0) {
        // When the key is new the item is indexed here and appended below. When it is taken, the
        // new message inherits the old one's place: A, B, C and a newer B give A, newer B, C.
        auto [it, inserted] = list.index.try_emplace(InfoOf(*item), item);
        if (!inserted) {
          UdpPacketCtx* old = it->second;
          // The neighbour is noted before Remove unlinks the old item, as it marks the position to
          // refill.
          UdpPacketCtx* before = old->links.prev;
          list.items.Remove(old);
          list.items.InsertAfter(before, item);
          it->second = item;
          // Only the old message is subtracted; the new one was counted when it was added.
          queue.listedBytes -= old->Length();
          --queue.listedCount;
          Drop(old);
          continue;
        }
      }
      list.items.PushBack(item);
    }
  }

  void NormalizePacketQueue(PacketQueue& queue, int64_t nowMs) {
    for (int p = 0; p < kPriorityCount; ++p) {
      PerPriorityQueue& priority = queue.priorities[p];
      bool cleanUp = false;
      // The first normalization only starts the timer. Later ones clean up when the time has
      // passed, and never for the urgent priorities, so the cost of scanning the lists is not paid
      // on each pop.
      if (priority.nextCleanUpTimeMs == 0) {
        priority.nextCleanUpTimeMs = nowMs;
      } else if (p >= kUrgentPriorityCount && priority.nextCleanUpTimeMs < nowMs) {
        cleanUp = true;
        priority.nextCleanUpTimeMs = nowMs + CNetConfig::NormalizePacketIntervalMs;
      }
      MoveNew(queue, priority.newCoalesce, priority.coalesce, cleanUp, nowMs);
      MoveNew(queue, priority.newWhole, priority.whole, cleanUp, nowMs);
    }
  }

  static void StartOutput(CUdpPacketFragBoard* board, const PacketQueue& queue, FragHeader& header,
                          CUdpPacketFragBoardOutput& output) {
    // The reset returns the previous datagram's items to their board and clears m_board, so it has
    // to come before the new board is set.
    output.ResetForReuse();
    output.m_board = board;
    output.destAddr = queue.destAddr;
    const int length = WriteFragHeader(header, output.m_header);
    output.sendBuffer.Add(output.m_header, length);
  }

  // The first whole packet that has not expired; expired ones of priorities 2-5 on the way
  // are discarded.
  bool PopWholePacket(CUdpPacketFragBoard* board, PacketQueue& queue, int64_t nowMs,
                      CUdpPacketFragBoardOutput& output) {
    // Lists are tried from priority 0 up, and within a list only the front item is examined for
    // expiry.
    for (int p = 0; p < kPriorityCount; ++p) {
      IndexedList& list = queue.priorities[p].whole;
      UdpPacketCtx* item = list.items.Front();
      while (item && p >= kUrgentPriorityCount &&
             nowMs - item->enqueueTimeMs > CNetConfig::CleanUpOldPacketIntervalMs) {
        Discard(queue, list, item);
        item = list.items.Front();
      }
      if (!item) continue;
      // The number is taken only once a message is sure to leave, so discarded messages make no
      // gap in the sequence.
      queue.lastPacketID = NextPacketID(queue.lastPacketID);
      FragHeader header;
      header.splitter =
          UdpSplitter(UdpDatagramKind_WholePacket, UdpTagByte(queue.filterTag, queue.lastPacketID));
      header.packetLength = item->Length();
      header.packetID = queue.lastPacketID;
      StartOutput(board, queue, header, output);
      output.sendBuffer.Add(item->packet.data(), item->Length());
      output.ttl = item->ttl;
      // Ownership passes to the output here: the item leaves the list but is not released, so its
      // bytes stay valid until the output is reset.
      Unlist(queue, list, item);
      output.m_sentPackets.push_back(item);
      return true;
    }
    return false;
  }

  // Takes the next unit from the coalesce lists: the first item always, later ones while the
  // unit stays below the MTU, holds at most kMaxUnitItems items and keeps one ttl.
  bool BuildUnit(PacketQueue& queue) {
    // Called only with fragBoarded empty; the whole cursor is reset for the new unit.
    queue.fragBoardedLength = 0;
    queue.nextFragID = 0;
    queue.fragSentBytes = 0;
    queue.curPacketOffset = 0;
    queue.curPacketIndex = 0;
    for (PerPriorityQueue& priority : queue.priorities) {
      while (UdpPacketCtx* item = priority.coalesce.items.Front()) {
        // Items of 600 and 600 bytes join to 1200, but another of 100 would reach 1300 and is left
        // for the next unit. A first item of 3000 bytes is accepted and then travels alone.
        if (!queue.fragBoarded.empty() &&
            (queue.fragBoardedLength + item->Length() >= kUdpMtuLength ||
             queue.fragBoarded.size() >= kMaxUnitItems || item->ttl != queue.fragBoardedTtl)) {
          // Leaves both loops, so a smaller message of a lower priority cannot slip past the one
          // that did not fit.
          goto built;
        }
        if (queue.fragBoarded.empty()) queue.fragBoardedTtl = item->ttl;
        Unlist(queue, priority.coalesce, item);
        queue.fragBoarded.push_back(item);
        queue.fragBoardedLength += item->Length();
      }
    }
  built:
    if (queue.fragBoarded.empty()) return false;
    // One number covers the unit; its fragments share it and differ in fragID.
    queue.lastPacketID = NextPacketID(queue.lastPacketID);
    queue.fragBoardedPacketID = queue.lastPacketID;
    CompactFragBoardedPacketForOneSmallMessage(queue);
    return true;
  }

  // A unit of one small message framed 0x5713 <length> leaves as 0x5813 without the length.
  static void CompactFragBoardedPacketForOneSmallMessage(PacketQueue& queue) {
    // Runs before the first fragment is cut, since it changes the unit's length. With a one-byte
    // length field, a 43-byte message shrinks to 42. The item is already unlisted, so listedBytes
    // is not affected.
    if (queue.fragBoarded.size() != 1 || queue.fragBoardedLength > kUdpMtuLength) return;
    if (queue.curPacketIndex != 0) ThrowArrayOutOfBoundException();
    std::vector<uint8_t>& bytes = queue.fragBoarded[0]->packet;
    if (bytes.size() < 2 || (bytes[0] | bytes[1] << 8) != TcpSplitter_Normal) return;
    int64_t length = 0;
    const int scalarBytes =
        DecodeCompactScalar(bytes.data() + 2, static_cast<int>(bytes.size()) - 2, length);
    // Nothing decodable after the splitter: the message is sent unchanged.
    if (scalarBytes == 0) return;
    bytes.erase(bytes.begin() + 2, bytes.begin() + 2 + scalarBytes);
    bytes[0] = TcpSplitter_RestOfPacket & 0xFF;
    bytes[1] = TcpSplitter_RestOfPacket >> 8;
    queue.fragBoardedLength -= scalarBytes;
  }

  void PopFragment(CUdpPacketFragBoard* board, PacketQueue& queue,
                   CUdpPacketFragBoardOutput& output) {
    if (queue.fragBoardedLength <= 0) ThrowInvalidArgumentException();
    FragHeader header;
    header.splitter = UdpSplitter(UdpDatagramKind_Fragment,
                                  UdpTagByte(queue.filterTag, queue.fragBoardedPacketID));
    header.packetLength = queue.fragBoardedLength;
    header.packetID = queue.fragBoardedPacketID;
    header.fragID = queue.nextFragID;
    StartOutput(board, queue, header, output);
    output.ttl = queue.fragBoardedTtl;
    // End of this fragment within the unit: a 3000-byte unit gives 1300, 2600 and 3000 on
    // successive pops.
    const int32_t end = queue.fragSentBytes +
                        std::min(queue.fragBoardedLength - queue.fragSentBytes, kUdpMtuLength);
    // The last fragment's items go to the output with it; earlier ones stay with the queue.
    const bool last = end == queue.fragBoardedLength;
    // One fragment can span several items and one item several fragments; each pass takes what
    // remains of the item or of the fragment, whichever is smaller.
    while (queue.fragSentBytes < end) {
      if (queue.curPacketIndex >= static_cast<int32_t>(queue.fragBoarded.size())) {
        ThrowArrayOutOfBoundException();
      }
      UdpPacketCtx* item = queue.fragBoarded[queue.curPacketIndex];
      const int32_t n = std::min(end - queue.fragSentBytes, item->Length() - queue.curPacketOffset);
      // No progress would mean an endless loop. The unit is released before the throw so that the
      // queue does not fail on the same items at the next pop.
      if (n <= 0) {
        for (UdpPacketCtx* held : queue.fragBoarded) Drop(held);
        queue.fragBoarded.clear();
        ThrowException("Unexpected at PacketQueue Pop!");
      }
      const uint8_t* bytes = item->packet.data() + queue.curPacketOffset;
      if (last) {
        output.sendBuffer.Add(bytes, n);
      } else {
        // The items stay with the queue, which may drop them while the output is still in use, so
        // an earlier fragment carries its own copy of the bytes.
        output.m_fragmentCopy.insert(output.m_fragmentCopy.end(), bytes, bytes + n);
      }
      queue.curPacketOffset += n;
      queue.fragSentBytes += n;
      if (queue.curPacketOffset == item->Length()) {
        queue.curPacketOffset = 0;
        ++queue.curPacketIndex;
      }
    }
    if (!last) {
      // Added only after the copy is complete, because growing the vector can move its bytes.
      output.sendBuffer.Add(output.m_fragmentCopy.data(),
                            static_cast<int>(output.m_fragmentCopy.size()));
    }
    ++queue.nextFragID;
    if (last) {
      // The items change owner without being dropped, since the output's last fragment still
      // refers to their bytes.
      output.m_sentPackets.insert(output.m_sentPackets.end(), queue.fragBoarded.begin(),
                                  queue.fragBoarded.end());
      queue.fragBoarded.clear();
    }
  }

  // Exactly one datagram, whole packets first; false only when everything due had expired,
  // which leaves the queue empty.
  bool PopFragmentOrFullPacket(CUdpPacketFragBoard* board, PacketQueue& queue, int64_t nowMs,
                               CUdpPacketFragBoardOutput& output) {
    // Whole packets of any priority go ahead of coalesced ones and may leave between two fragments
    // of a unit; the unit's cursor and packet number are kept apart, so it resumes where it
    // stopped.
    if (PopWholePacket(board, queue, nowMs, output)) return true;
    if (queue.fragBoarded.empty() && !BuildUnit(queue)) return false;
    PopFragment(board, queue, output);
    return true;
  }

  bool HasPacketAndTimeToSendReached(const PacketQueue& queue, int64_t nowMs, bool force) const {
    if (queue.IsEmpty()) return false;
    // Urgent items override both the brake and the coalescing wait, whereas force overrides only
    // the wait. Once moved into a unit, an item no longer counts as urgent here.
    if (queue.HasUrgentItem()) return true;
    if (enableSendBrake && queue.sendBrake.IsBraking()) return false;
    // nextSendTimeMs moves only when a pop empties the queue, so a backlog or a half-sent unit
    // continues without another wait.
    return force || nowMs >= queue.nextSendTimeMs;
  }

  void TrimFreeItems(int64_t nowMs) {
    if (freeItems.empty() || nowMs - lastTrimTimeMs <= kFreeItemTrimIntervalMs) return;
    lastTrimTimeMs = nowMs;
    // Keeps as many spares as the count swung by since the last trim. With 100 spares, a high of
    // 120 and a low of 90, 30 stay and 70 are deleted; a negative result deletes none.
    const int64_t spare = static_cast<int64_t>(freeItems.size()) -
                          (static_cast<int64_t>(freeHighest) - static_cast<int64_t>(freeLowest));
    for (int64_t i = 0; i < spare; ++i) {
      delete freeItems.back();
      freeItems.pop_back();
    }
    // Both marks restart at the present count, so the next trim sees only the demand that follows.
    freeLowest = freeHighest = freeItems.size();
  }

  IntrusiveList<PacketQueue, &PacketQueue::roundLinks> round;  // queues with items, in turn
  std::unordered_map<AddrPort, std::unique_ptr<PacketQueue>> queues;
  // The destination that AccumulateSendBrake charges; null when the last pop found nothing or
  // after a removal.
  PacketQueue* lastPopped = nullptr;
  std::vector<UdpPacketCtx*> freeItems;
  size_t freeLowest = 0;  // spread of the spare count since the last trim
  size_t freeHighest = 0;
  int64_t lastTrimTimeMs = 0;
  const bool enableSendBrake;
};

void CUdpPacketFragBoardOutput::ResetForReuse() {
  // Must come before m_board is cleared, because the items go back to the board they were popped
  // from.
  for (UdpPacketCtx* item : m_sentPackets) m_board->DropPacket_(item);
  m_sentPackets.clear();
  m_fragmentCopy.clear();
  sendBuffer.Clear();
  destAddr = AddrPort::Unassigned;
  ttl = -1;
  m_board = nullptr;
}

CUdpPacketFragBoard::CUdpPacketFragBoard(bool enableSendBrake)
    : m_state(std::make_unique<State>(enableSendBrake)) {}

CUdpPacketFragBoard::~CUdpPacketFragBoard() = default;

void CUdpPacketFragBoard::InitHashTableForClient() { m_state->queues.rehash(3); }

void CUdpPacketFragBoard::DropPacket_(UdpPacketCtx* item) { m_state->Drop(item); }

bool CUdpPacketFragBoard::AddNewPacket(HostID hostID, uint8_t filterTag, const AddrPort& dest,
                                       const CSendFragRefs& frags, int64_t nowMs,
                                       const SendOpt& opt) {
  // Bad destinations and empty messages are turned away before a queue is created for them. That
  // also keeps zero-length items out of the units, where PopFragment could not advance.
  if (!dest.IsUnicastEndpoint()) return false;
  const int total = frags.GetTotalLength();
  if (frags.GetFragmentCount() == 0 || total <= 0) return false;
  int priority = static_cast<int>(opt.priority);
  if (priority < 0 || priority >= kPriorityCount) ThrowInvalidArgumentException();
  if (!CNetConfig::EnableMessagePriority) priority = 0;

  State& state = *m_state;
  std::unique_ptr<PacketQueue>& slot = state.queues[dest];
  if (!slot) {
    slot = std::make_unique<PacketQueue>(state.enableSendBrake);
    slot->destAddr = dest;
    // Fixed when the queue is created; a different tag passed with a later message is not used.
    slot->filterTag = filterTag;
    slot->lastActivityTimeMs = nowMs;
  }
  PacketQueue& queue = *slot;

  UdpPacketCtx* item = state.NewItem();
  // The message is copied into one buffer, so the caller's fragments are not needed after this
  // call.
  item->packet.resize(static_cast<size_t>(total));
  uint8_t* at = item->packet.data();
  for (const CSendFragRefs::CFrag& frag : frags) {
    std::memcpy(at, frag.data, static_cast<size_t>(frag.length));
    at += frag.length;
  }
  item->enqueueTimeMs = nowMs;
  item->ttl = opt.ttl;
  item->hostID = hostID;
  item->uniqueID = UniqueID{opt.uniqueId, opt.uniqueIdQualifier};
  PerPriorityQueue& lists = queue.priorities[priority];
  (opt.fraggingOnNeed ? lists.newCoalesce : lists.newWhole).PushBack(item);
  queue.listedBytes += total;
  ++queue.listedCount;

  queue.lastActivityTimeMs = nowMs;
  // A queue already in the ring keeps its turn, so adding messages does not push its destination
  // back.
  if (!state.round.Contains(&queue)) state.round.PushBack(&queue);
  return true;
}

bool CUdpPacketFragBoard::PopAnySendQueueFilledOneWithCoalesce(CUdpPacketFragBoardOutput& output,
                                                               int64_t nowMs, bool force) {
  State& state = *m_state;
  for (PacketQueue* queue = state.round.Front(); queue;) {
    // Read before the queue is taken out of the ring, since the loop may have to go on from here.
    PacketQueue* next = state.round.Next(queue);
    // The ring holds only queues with something to send; an empty one means that the lists and the
    // counters disagree.
    if (queue->IsEmpty()) {
      state.lastPopped = nullptr;
      ThrowException("Consistency failed in Packet Frag Board!");
    }
    if (!state.HasPacketAndTimeToSendReached(*queue, nowMs, force)) {
      queue = next;
      continue;
    }
    // The pop reads only the ordered lists, so new messages have to be merged first.
    state.NormalizePacketQueue(*queue, nowMs);
    const bool popped = state.PopFragmentOrFullPacket(this, *queue, nowMs, output);
    if (queue->IsEmpty()) {
      queue->emptiedTimeMs = nowMs;
      // Starts the coalescing wait: emptied at 1000 with an interval of 10, a non-urgent message
      // added at 1003 becomes due at 1010 and can share its unit with others added meanwhile.
      queue->nextSendTimeMs = nowMs + queue->coalesceIntervalMs;
    }
    // Removed in either case. A queue with more to send rejoins at the tail, while one whose
    // messages had all expired is empty and stays out until the next message.
    state.round.Remove(queue);
    queue->lastActivityTimeMs = nowMs;
    if (popped) {
      if (!queue->IsEmpty()) state.round.PushBack(queue);  // round robin over destinations
      state.lastPopped = queue;
      return true;
    }
    queue = next;
  }
  state.lastPopped = nullptr;
  return false;
}

void CUdpPacketFragBoard::AccumulateSendBrake(int32_t bytes) {
  // Call it after a successful pop and before the next one, which replaces lastPopped; with no
  // such destination the bytes are ignored.
  if (m_state->lastPopped) m_state->lastPopped->sendBrake.Accumulate(bytes);
}

void CUdpPacketFragBoard::DoForShortInterval(int64_t) {
  State& state = *m_state;
  for (auto& entry : state.queues) {
    PacketQueue* queue = entry.second.get();
    // Relinks queues that hold items but are not in the ring; those already in it keep their
    // order.
    if (!queue->IsEmpty() && !state.round.Contains(queue)) state.round.PushBack(queue);
  }
}

void CUdpPacketFragBoard::DoForLongInterval(int64_t nowMs) {
  State& state = *m_state;
  state.TrimFreeItems(nowMs);
  for (auto it = state.queues.begin(); it != state.queues.end();) {
    PacketQueue& queue = *it->second;
    queue.sendBrake.DoForLongInterval(nowMs);
    // Activity means a message added or a pop. Messages still waiting are discarded with the
    // queue, as are its brake state, coalescing interval and packet numbering.
    if (nowMs - queue.lastActivityTimeMs > CNetConfig::RemoveTooOldUdpSendPacketQueueTimeoutMs) {
      auto doomed = it++;
      state.DestroyQueue(doomed);
    } else {
      ++it;
    }
  }
}

void CUdpPacketFragBoard::SetCoalesceInterval(const AddrPort& dest, int32_t ms) {
  auto it = m_state->queues.find(dest);
  // An unknown destination is ignored and the value is not remembered, so a queue created later
  // starts with the default interval. A wait already running keeps its end time.
  if (it != m_state->queues.end()) it->second->coalesceIntervalMs = ms;
}

void CUdpPacketFragBoard::SetReceiveSpeedAtReceiverSide(const AddrPort& dest,
                                                        int64_t speedBytesPerSecond,
                                                        int32_t lossPercent, int64_t nowMs) {
  auto it = m_state->queues.find(dest);
  if (it != m_state->queues.end()) {
    it->second->sendBrake.SetReceiveQuality(speedBytesPerSecond, lossPercent, nowMs);
  }
}

void CUdpPacketFragBoard::SetTcpUnstable(int64_t nowMs, bool unstable) {
  // Reaches only the queues that exist now; one created later starts with a fresh brake.
  for (auto& entry : m_state->queues) entry.second->sendBrake.SetTcpUnstable(nowMs, unstable);
}

void CUdpPacketFragBoard::Remove(const AddrPort& dest) {
  auto it = m_state->queues.find(dest);
  if (it != m_state->queues.end()) m_state->DestroyQueue(it);
  // Cleared even if another destination was popped last, so bytes reported after this call are
  // charged to nobody.
  m_state->lastPopped = nullptr;
}

void CUdpPacketFragBoard::Clear() {
  while (!m_state->queues.empty()) m_state->DestroyQueue(m_state->queues.begin());
  m_state->lastPopped = nullptr;
}

int64_t CUdpPacketFragBoard::GetPacketQueueTotalLength() const {
  int64_t total = 0;
  for (const auto& entry : m_state->queues) total += entry.second->GetTotalLengthInBytes();
  return total;
}

int64_t CUdpPacketFragBoard::GetPacketQueueTotalLengthByAddr(const AddrPort& dest) const {
  auto it = m_state->queues.find(dest);
  return it == m_state->queues.end() ? 0 : it->second->GetTotalLengthInBytes();
}

int32_t CUdpPacketFragBoard::GetTotalPacketCountOfAddr(const AddrPort& dest) const {
  auto it = m_state->queues.find(dest);
  return it == m_state->queues.end() ? 0 : it->second->GetTotalCount();
}

int32_t CUdpPacketFragBoard::GetDestinationCount() const {
  return static_cast<int32_t>(m_state->queues.size());
}

int32_t CUdpPacketFragBoard::GetCoalesceInterval(const AddrPort& dest) const {
  auto it = m_state->queues.find(dest);
  // -1 marks an unknown destination, unlike the length and count queries, where it reads as 0.
  return it == m_state->queues.end() ? -1 : it->second->coalesceIntervalMs;
}

int64_t CUdpPacketFragBoard::GetSendSpeedLimit(const AddrPort& dest) const {
  auto it = m_state->queues.find(dest);
  return it == m_state->queues.end() ? -1 : it->second->sendBrake.GetSendSpeedLimit();
}

// Tests the ring, not the map: queues that have run empty stay in the map until their timeout.
bool CUdpPacketFragBoard::IsEmpty() const { return m_state->round.Empty(); }

bool CUdpPacketFragBoard::IsSendBufferPacketEmpty(const AddrPort& dest) const {
  if (m_state->queues.empty()) return true;
  auto it = m_state->queues.find(dest);
  return it != m_state->queues.end() && it->second->IsEmpty();
}

int64_t CUdpPacketFragBoard::GetDueIdleMs(const AddrPort& dest, int64_t nowMs) const {
  auto it = m_state->queues.find(dest);
  if (it == m_state->queues.end() ||
      !m_state->HasPacketAndTimeToSendReached(*it->second, nowMs, false)) {
    return -1;
  }
  // How long the queue had been empty or waiting when its message became due. The initial
  // emptiedTimeMs is half the minimum, so a new queue gives a huge idle time without overflowing
  // the subtraction.
  return std::max<int64_t>(0, nowMs - it->second->emptiedTimeMs);
}

bool CUdpPacketFragBoard::HasRing0OrRing1Packet() const {
  const PacketQueue* head = m_state->round.Front();
  return head && head->HasUrgentItem();
}

int64_t CUdpPacketFragBoard::GetUnbrakedDueTimeMs() const {
  // Remains the maximum when nothing waits or each waiting queue is braked: a brake is released by
  // draining on the long tick, so it has no due time to offer.
  int64_t due = std::numeric_limits<int64_t>::max();
  for (const PacketQueue* queue = m_state->round.Front(); queue;
       queue = m_state->round.Next(queue)) {
    if (queue->HasUrgentItem()) return 0;  // due at once, brake or not
    if (!m_state->enableSendBrake || !queue->sendBrake.IsBraking()) {
      due = std::min(due, queue->nextSendTimeMs);
    }
  }
  return due;
}

}  // namespace Net
