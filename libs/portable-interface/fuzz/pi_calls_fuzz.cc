// A hostile host over the runtime's values, containers and streams: Var,
// tables and their iterators, arrays, messages and the message queue, memory
// blocks, memory streams, stream regions and groups, called in the order the
// input picks with arguments from the boundary tables of common/callfuzz
// (ends of the integer types, NaN, infinities, null and over-long texts).
// The host keeps a few objects of each kind by slot and lets go of them when
// the input says: an iterator outlives its table, a region its stream, a
// stream its memory block, a peeked message its pop; a memory block changes
// size under the streams made over it. No call may read or write past a
// block, leave undefined behaviour, or leak.
//
// Objects put into a container or a Var are made for that call (a table or an
// array of one entry): a container holding one of the slots' objects could
// hold itself, and a reference cycle is the host's own leak. Streams are
// different: a group refuses any member that reads back through it, so the
// host pushes groups into groups and regions over groups into groups, and a
// loop that got through would show as a leak or a stack overflow.
#include <cstdint>
#include <string>
#include <vector>

#include "callfuzz/callfuzz.h"
#include "pi/required/Memory.h"
#include "pi/required/Message.h"
#include "pi/required/Stream.h"
#include "pi/required/Table.h"
#include "pi/required/Var.h"
#include "pi/required/VarArray.h"

namespace {

using nspi::cSmartPtr;

constexpr size_t kSlots = 4;
// Memory blocks and the host's own data blocks stay below this many bytes:
// a block of the integer table's ends is the host's own request, not the
// runtime's.
constexpr size_t kLargestBlock = 4096;
constexpr size_t kTextRoom = 64;
constexpr size_t kMostCalls = 48;

struct Host {
  nspi::Var vars[kSlots];
  cSmartPtr<nspi::iTable> tables[kSlots];
  cSmartPtr<nspi::iTableIterator> iterators[kSlots];
  cSmartPtr<nspi::iArray> arrays[kSlots];
  cSmartPtr<nspi::iMessageQueue> queues[kSlots];
  cSmartPtr<nspi::iMessage> messages[kSlots];
  cSmartPtr<nspi::iMemory> memories[kSlots];
  // Memory streams and regions, then groups.
  cSmartPtr<nspi::iStream> streams[kSlots];
  cSmartPtr<nspi::iStreamGroup> groups[kSlots];

  void Clear() { *this = Host(); }
};

Host& TheHost() {
  static Host* host = new Host();
  return *host;
}

size_t Slot(callfuzz::Input& c) { return c.Pick(kSlots); }
const char* Key(callfuzz::Input& c) { return c.Text(kTextRoom, {"a", "b", "app.version", ""}); }
unsigned Index(callfuzz::Input& c) { return c.Int<unsigned>(0, 6); }

// A container made for the call, holding one value.
nspi::iTable* Leaf(callfuzz::Input& c) {
  nspi::iTable* table = nspi::piCreateTable();
  table->SetI32("n", c.Int<int>());
  return table;
}
nspi::iArray* LeafArray(callfuzz::Input& c) {
  nspi::iArray* array = nspi::piCreateArray();
  array->PushF64(c.Real<double>());
  return array;
}

// A Var of any kind with no reference to the slots' objects.
nspi::Var Value(callfuzz::Input& c) {
  switch (c.Pick(10)) {
    case 0: return nspi::Var();
    case 1: return nspi::Var(c.Flag());
    case 2: return nspi::Var(c.Int<int>());
    case 3: return nspi::Var(c.Int<long long>());
    case 4: return nspi::Var(c.Real<float>());
    case 5: return nspi::Var(c.Real<double>());
    case 6: return nspi::Var(reinterpret_cast<void*>(c.Int<intptr_t>()));
    case 7: return nspi::Var(Leaf(c));
    case 8: return nspi::Var(LeafArray(c));
    default: return nspi::Var(c.Text(kTextRoom, {"12", "-3.5e300", "nan", "0x7fffffffffffffff"}));
  }
}

// Every getter of a Var, with defaults from the tables.
void ReadVar(callfuzz::Input& c, const nspi::Var& v) {
  v.GetType();
  v.IsNull();
  v.GetBoolean();
  v.GetI32(c.Int<int>());
  v.GetI64(c.Int<long long>());
  v.GetF32(c.Real<float>());
  v.GetF64(c.Real<double>());
  v.GetString(c.Text(kTextRoom));
  v.GetPointer(nullptr);
  if (nspi::iTable* t = v.GetTable(nullptr)) t->Size();
  if (nspi::iArray* a = v.GetArray(nullptr)) a->Size();
  v.GetObject(nullptr);
}

// Every typed getter of one entry of a table (by key) or an array (by index),
// with defaults from the input, then the entry as a Var.
template <typename Container, typename Where>
void ReadEntry(callfuzz::Input& c, Container* from, Where where) {
  from->IsNull(where);
  from->GetType(where);
  from->GetBoolean(where, c.Flag());
  from->GetI32(where, c.Int<int>());
  from->GetI64(where, c.Int<long long>());
  from->GetF32(where, c.Real<float>());
  from->GetF64(where, c.Real<double>());
  from->GetString(where, c.Text(kTextRoom));
  if (nspi::iTable* inner = from->GetTable(where, nullptr)) inner->Size();
  if (nspi::iArray* inner = from->GetArray(where, nullptr)) inner->Size();
  ReadVar(c, from->Get(where, Value(c)));
}

// A stream of any kind the host holds (a group too), or null.
nspi::iStream* AnyStream(callfuzz::Input& c) {
  Host& h = TheHost();
  if (c.Flag()) return h.groups[Slot(c)];
  return h.streams[Slot(c)];
}

void StreamCall(callfuzz::Input& c, nspi::iStream* s) {
  if (s == nullptr) return;
  switch (c.Pick(12)) {
    case 0: s->Seek(c.Int<long long>(), c.Int<int>(0, 4)); break;
    case 1: {
      const size_t length = c.Length(kLargestBlock);
      s->Read(c.Zeroed<uint8_t>(length), static_cast<unsigned>(length));
      break;
    }
    case 2: {
      const size_t length = c.Length(kLargestBlock);
      s->Write(c.Filled<uint8_t>(length), static_cast<unsigned>(length));
      break;
    }
    case 3: s->GetContinousSize(c.Int<long long>()); break;
    case 4: s->GetSize(); s->GetOffset(); s->End(); break;
    case 5: s->ReadI64BE(); s->ReadU16LE(); s->ReadI8(); break;
    case 6: s->WriteU32BE(c.Int<unsigned>()); s->WriteI64LE(c.Int<long long>()); break;
    case 7: s->ReadF32(); s->ReadF64(); break;
    case 8: s->WriteF32(c.Real<float>()); s->WriteF64(c.Real<double>()); break;
    case 9: s->Flush(); break;
    case 10: s->ReadU64LE(); s->ReadI32BE(); break;
    default: s->WriteI16LE(c.Int<short>()); s->WriteU8(c.Int<unsigned char>()); break;
  }
}

const callfuzz::Export kExports[] = {
    // Var
    {"Var.Set", [](callfuzz::Input& c) { TheHost().vars[Slot(c)] = Value(c); }},
    {"Var.Setters", [](callfuzz::Input& c) {
       nspi::Var& v = TheHost().vars[Slot(c)];
       switch (c.Pick(8)) {
         case 0: v.SetI64(c.Int<long long>()); break;
         case 1: v.SetF32(c.Real<float>()); break;
         case 2: v.SetF64(c.Real<double>()); break;
         case 3: v.SetString(c.Text(kTextRoom)); break;
         case 4: v.SetTable(c.Flag() ? Leaf(c) : nullptr); break;
         case 5: v.SetArray(c.Flag() ? LeafArray(c) : nullptr); break;
         case 6: v.SetObject(c.Flag() ? Leaf(c) : nullptr); break;
         default: v.SetNull(); break;
       }
     }},
    {"Var.Get", [](callfuzz::Input& c) { ReadVar(c, TheHost().vars[Slot(c)]); }},
    {"Var.Copy", [](callfuzz::Input& c) {
       Host& h = TheHost();
       h.vars[Slot(c)] = h.vars[Slot(c)];
     }},
    // Tables and their iterators
    {"piCreateTable", [](callfuzz::Input& c) { TheHost().tables[Slot(c)] = nspi::piCreateTable(); }},
    {"Table.Release", [](callfuzz::Input& c) { TheHost().tables[Slot(c)] = nullptr; }},
    {"Table.Set", [](callfuzz::Input& c) {
       nspi::iTable* t = TheHost().tables[Slot(c)];
       if (t == nullptr) return;
       const char* key = Key(c);
       switch (c.Pick(8)) {
         case 0: t->SetI32(key, c.Int<int>()); break;
         case 1: t->SetI64(key, c.Int<long long>()); break;
         case 2: t->SetF32(key, c.Real<float>()); break;
         case 3: t->SetString(key, c.Text(kTextRoom)); break;
         case 4: t->SetTable(key, c.Flag() ? Leaf(c) : nullptr); break;
         case 5: t->SetArray(key, c.Flag() ? LeafArray(c) : nullptr); break;
         case 6: t->Set(key, Value(c)); break;
         default: t->SetNull(key); break;
       }
     }},
    {"Table.Get", [](callfuzz::Input& c) {
       nspi::iTable* t = TheHost().tables[Slot(c)];
       if (t == nullptr) return;
       const char* key = Key(c);
       t->Has(key);
       t->GetObject(key, nullptr);
       ReadEntry(c, t, key);
     }},
    {"Table.Remove", [](callfuzz::Input& c) {
       if (nspi::iTable* t = TheHost().tables[Slot(c)]) t->Remove(Key(c));
     }},
    {"Table.Whole", [](callfuzz::Input& c) {
       Host& h = TheHost();
       nspi::iTable* t = h.tables[Slot(c)];
       if (t == nullptr) return;
       switch (c.Pick(5)) {
         case 0: t->Size(); t->Empty(); break;
         case 1: t->SetName(c.Text(kTextRoom)); t->GetName(); break;
         case 2: h.tables[Slot(c)] = t->Clone(); break;
         case 3: t->Merge(h.tables[Slot(c)]); break;
         default: h.iterators[Slot(c)] = t->Iterator(); break;
       }
     }},
    {"TableIterator", [](callfuzz::Input& c) {
       Host& h = TheHost();
       const size_t slot = Slot(c);
       nspi::iTableIterator* it = h.iterators[slot];
       if (it == nullptr) return;
       switch (c.Pick(5)) {
         case 0: it->MoveNext(); break;
         case 1: it->Key(); break;
         case 2: it->End(); break;
         case 3: it->Reset(); break;
         default: h.iterators[slot] = nullptr; break;
       }
     }},
    // Arrays
    {"piCreateArray", [](callfuzz::Input& c) {
       Host& h = TheHost();
       const size_t slot = Slot(c);
       h.arrays[slot] = c.Flag() || h.arrays[slot] == nullptr ? nspi::piCreateArray() : h.arrays[slot]->Clone();
     }},
    {"Array.Release", [](callfuzz::Input& c) { TheHost().arrays[Slot(c)] = nullptr; }},
    {"Array.Put", [](callfuzz::Input& c) {
       nspi::iArray* a = TheHost().arrays[Slot(c)];
       if (a == nullptr) return;
       switch (c.Pick(9)) {
         case 0: a->PushI32(c.Int<int>()); break;
         case 1: a->PushString(c.Text(kTextRoom)); break;
         case 2: a->Push(Value(c)); break;
         case 3: a->PushTable(c.Flag() ? Leaf(c) : nullptr); break;
         case 4: a->Set(Index(c), Value(c)); break;
         case 5: a->SetF32(Index(c), c.Real<float>()); break;
         case 6: a->Insert(Index(c), Value(c)); break;
         case 7: a->InsertString(Index(c), c.Text(kTextRoom)); break;
         default: a->InsertArray(Index(c), c.Flag() ? LeafArray(c) : nullptr); break;
       }
     }},
    {"Array.Get", [](callfuzz::Input& c) {
       nspi::iArray* a = TheHost().arrays[Slot(c)];
       if (a == nullptr) return;
       ReadEntry(c, a, Index(c));
       a->Size();
       a->Empty();
     }},
    {"Array.Take", [](callfuzz::Input& c) {
       nspi::iArray* a = TheHost().arrays[Slot(c)];
       if (a == nullptr) return;
       switch (c.Pick(7)) {
         case 0: a->PopI32(); break;
         case 1: a->PopString(); break;
         case 2: a->Pop(); break;
         case 3: cSmartPtr<nspi::iTable>(a->PopTable()); break;
         case 4: cSmartPtr<nspi::iArray>(a->PopArray()); break;
         case 5: cSmartPtr<nspi::iRefObject>(a->PopObject()); break;
         default: a->Remove(Index(c)); break;
       }
     }},
    // Messages and queues
    {"piCreateMessageQueue", [](callfuzz::Input& c) { TheHost().queues[Slot(c)] = nspi::piCreateMessageQueue(); }},
    {"MessageQueue.Release", [](callfuzz::Input& c) { TheHost().queues[Slot(c)] = nullptr; }},
    {"MessageQueue.Post", [](callfuzz::Input& c) {
       nspi::iMessageQueue* q = TheHost().queues[Slot(c)];
       if (q == nullptr) return;
       cSmartPtr<nspi::iTable> sender = c.Flag() ? Leaf(c) : nullptr;
       if (c.Flag()) {
         q->PostMessage(sender, c.Int<unsigned>(), Value(c), Value(c));
       } else {
         q->SendMessage(sender, c.Int<unsigned>(), Value(c), Value(c));
       }
     }},
    {"MessageQueue.Take", [](callfuzz::Input& c) {
       Host& h = TheHost();
       nspi::iMessageQueue* q = h.queues[Slot(c)];
       if (q == nullptr) return;
       switch (c.Pick(4)) {
         case 0: h.messages[Slot(c)] = q->PopMessage(); break;
         case 1: h.messages[Slot(c)] = q->PeekMessage(); break;
         case 2: q->Empty(); break;
         default: q->Clear(); break;
       }
     }},
    {"piCreateMessage", [](callfuzz::Input& c) {
       TheHost().messages[Slot(c)] = nspi::piCreateMessage(c.Int<unsigned>(), Value(c), Value(c));
     }},
    {"Message", [](callfuzz::Input& c) {
       Host& h = TheHost();
       const size_t slot = Slot(c);
       nspi::iMessage* m = h.messages[slot];
       if (m == nullptr) return;
       switch (c.Pick(5)) {
         case 0: m->GetId(); ReadVar(c, m->GetArg1()); ReadVar(c, m->GetArg2()); break;
         case 1: m->SetSender(c.Flag() ? Leaf(c) : nullptr); break;
         case 2: m->GetSender(); break;
         case 3: h.messages[Slot(c)] = m->Clone(); break;
         default: h.messages[slot] = nullptr; break;
       }
     }},
    // Memory blocks and streams
    {"piCreateMemory", [](callfuzz::Input& c) {
       TheHost().memories[Slot(c)] = nspi::piCreateMemory(static_cast<unsigned>(c.Length(kLargestBlock)));
     }},
    {"Memory", [](callfuzz::Input& c) {
       Host& h = TheHost();
       const size_t slot = Slot(c);
       nspi::iMemory* m = h.memories[slot];
       if (m == nullptr) return;
       switch (c.Pick(3)) {
         case 0: m->Resize(static_cast<unsigned>(c.Length(kLargestBlock))); break;
         case 1: m->Ptr(); m->Size(); break;
         default: h.memories[slot] = nullptr; break;
       }
     }},
    {"piCreateMemoryStream", [](callfuzz::Input& c) {
       Host& h = TheHost();
       const size_t slot = Slot(c);
       switch (c.Pick(3)) {
         case 0: h.streams[slot] = nspi::piCreateMemoryStream(static_cast<unsigned>(c.Length(kLargestBlock))); break;
         case 1: {
           const size_t length = c.Length(kLargestBlock);
           h.streams[slot] = nspi::piCreateMemoryStreamCopy(c.Filled<char>(length), static_cast<unsigned>(length));
           break;
         }
         default:
           h.streams[slot] = nspi::piCreateMemoryStreamEx(h.memories[Slot(c)], c.Int<unsigned>(0, kLargestBlock),
                                                          c.Int<unsigned>(0, kLargestBlock));
           break;
       }
     }},
    {"piCreateStreamRegion", [](callfuzz::Input& c) {
       Host& h = TheHost();
       const size_t slot = Slot(c);
       h.streams[slot] = nspi::piCreateStreamRegion(AnyStream(c), c.Int<long long>(0, kLargestBlock),
                                                    c.Int<long long>(0, kLargestBlock));
     }},
    {"Stream.Release", [](callfuzz::Input& c) { TheHost().streams[Slot(c)] = nullptr; }},
    {"Stream", [](callfuzz::Input& c) { StreamCall(c, AnyStream(c)); }},
    {"piCreateStreamGroup", [](callfuzz::Input& c) { TheHost().groups[Slot(c)] = nspi::piCreateStreamGroup(); }},
    {"StreamGroup", [](callfuzz::Input& c) {
       Host& h = TheHost();
       const size_t slot = Slot(c);
       nspi::iStreamGroup* g = h.groups[slot];
       if (g == nullptr) return;
       switch (c.Pick(5)) {
         case 0: g->Push(AnyStream(c)); break;
         case 1: g->Unshift(AnyStream(c)); break;
         case 2: g->Remove(AnyStream(c)); break;
         case 3: g->Clear(); break;
         default: h.groups[slot] = nullptr; break;
       }
     }},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  callfuzz::Input in(data, size);
  callfuzz::Run(in, kExports, sizeof kExports / sizeof kExports[0], nullptr, 0, kMostCalls);
  TheHost().Clear();
  return 0;
}
