/*
 * Runs the model resource code against files built in memory. The fixture puts payloads into a
 * test host, loads both resources and makes a manager; the tests then select phrases and compare
 * the descriptor or the returned code. Damage is made by patching single words or bytes of a good
 * payload, so the expected code can be traced to one check. Make and Release come in pairs, also
 * inside the loops, because the fixture's views and manager are reused by each case.
 */
#include "voxprint/model_resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "model_builder.h"
#include "model_resource_builder.h"
#include "test_host.h"

namespace voxtest {
namespace {

// One component per state. The tests rely on the blob's size changing with the number of states.
Blob StreamModel(int states) {
  return Model(std::vector<std::vector<ComponentSpec>>(states, std::vector<ComponentSpec>(1)),
               std::vector<int32_t>(states, -100), std::vector<int32_t>(states, -50));
}

// Stream k's channel block is filled with the byte k, so a test can tell which block a descriptor
// entry points to.
PhraseSpec Phrase(const std::string& text, int streams = 2, int states = 3) {
  PhraseSpec p;
  p.text = text;
  for (int k = 0; k < streams; ++k) {
    p.streamModels.push_back(StreamModel(states));
    p.channelModels.push_back(Blob(64, static_cast<uint8_t>(k)));
  }
  p.channelFactors = 4;
  return p;
}

// Holds the host, the common object and one set of views and manager, which the tests fill through
// Make and empty through Release.
class ModelResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VxInitRecord r = host.Record();
    r.checksumSwitch = -1;
    ASSERT_EQ(vxCreateCommon(&object, &r, 0, 0, 0), kVxOk);
  }
  void TearDown() override {
    vxDestroyCommon(object);
    // Counted after the common object is destroyed, so a host block that outlives it fails the
    // test.
    EXPECT_EQ(host.live_host_blocks, 0);
  }

  // Loads both resources and makes a manager; the code of the first failure.
  int32_t Make(const Blob& backgroundPayload, const Blob& phrasePayload) {
    // The host serves files by resource name, so a later Make simply replaces the earlier
    // payloads.
    host.files[kEvpBackgroundResName] = ModelResourceFile(backgroundPayload);
    host.files[kEvpPhraseResName] = ModelResourceFile(phrasePayload);
    int32_t code = LoadModelResource(object, kEvpBackgroundResName, &background);
    if (code == kVxOk) code = LoadModelResource(object, kEvpPhraseResName, &phrase);
    if (code == kVxOk) code = EvpResMngrInit(&manager, object, &background, &phrase);
    return code;
  }
  // The manager goes first because its tables point into the views. Works after a failed Make as
  // well: a null manager and empty views are accepted.
  void Release() {
    EvpResMngrUnit(manager);
    manager = nullptr;
    EvpFreeModelResource(object, &background);
    EvpFreeModelResource(object, &phrase);
  }

  TestHost host;
  VxCommonObject* object = nullptr;
  EvpResourceView background{}, phrase{};
  EvpResMngr* manager = nullptr;
  // Two mixtures make a background of two streams, the default of Phrase. Their component counts
  // differ, so the streams can be told apart.
  const std::vector<Blob> mixtures{Mixture({ComponentSpec{}}), Mixture({ComponentSpec{}, ComponentSpec{}})};
};

TEST_F(ModelResourceTest, SelectsThePhrasesModelsAndKeepsTheBackgroundsFields) {
  // The tests below select the second phrase, so a record index stuck at 0 would show.
  ASSERT_EQ(Make(BackgroundPayload(mixtures, 8000, 1), PhrasePayload({Phrase("open sesame"), Phrase("hello there")})),
            kVxOk);
  EvpResourceDesc* d = nullptr;
  ASSERT_EQ(EvpGetResource(manager, &d), kVxOk);
  EXPECT_EQ(d->streams, 2);
  EXPECT_EQ(d->sampleRate, 8000);
  EXPECT_EQ(d->modelType, 1);
  // The second mixture holds two components.
  uint32_t m = 0;
  // Byte 16 of a mixture, its word 4, is the component count.
  std::memcpy(&m, d->mixtures[1].data + 16, 4);
  EXPECT_EQ(m, 2u);

  // `d` was fetched before this call and is not fetched again: the selection must show through the
  // same pointer.
  ASSERT_EQ(EvpResMngrAdaptH1(manager, "hello there", 64), kVxOk);
  const Blob expected = StreamModel(3);
  EXPECT_EQ(d->streamModelSize, expected.size());
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(0, std::memcmp(d->streamModels[k].data, expected.data(), expected.size()));
    EXPECT_EQ(d->channelModels[k].data[0], k);
  }
  EXPECT_EQ(d->channelFactors, 4);
  // "hello" is a prefix of a stored phrase, which must not count as a match.
  EXPECT_EQ(EvpResMngrAdaptH1(manager, "hello", 64), kVxBadMode);
  EXPECT_EQ(EvpResMngrAdaptH1(manager, nullptr, 64), kVxBadArgument);

  EvpResMngrReset(manager);
  EXPECT_EQ(d->streams, 0);
  EXPECT_EQ(d->channelFactors, 0);
  Release();
}

TEST_F(ModelResourceTest, ADuplicatedPhraseUsesTheFirstEntry) {
  // The two entries share a text but have 2 and 4 states, so the slot size tells which one was
  // chosen.
  PhraseSpec first = Phrase("same", 2, 2), second = Phrase("same", 2, 4);
  ASSERT_EQ(Make(BackgroundPayload(mixtures), PhrasePayload({first, second})), kVxOk);
  EvpResourceDesc* d = nullptr;
  EvpGetResource(manager, &d);
  ASSERT_EQ(EvpResMngrAdaptH1(manager, "same", 64), kVxOk);
  EXPECT_EQ(d->streamModelSize, StreamModel(2).size());
  Release();
}

TEST_F(ModelResourceTest, PhraseRecordsThatDoNotFitTheBackgroundAreRefused) {
  // Three streams against the background's two.
  PhraseSpec otherStreams = Phrase("three", 3);
  PhraseSpec otherType = Phrase("type");
  // The background is built with the default type 1.
  otherType.modelType = 7;
  PhraseSpec unequal = Phrase("unequal");
  // Streams of 3 and 4 states give two slot sizes within one record, where the first stream's size
  // is required of the others.
  unequal.streamModels[1] = StreamModel(4);
  ASSERT_EQ(Make(BackgroundPayload(mixtures), PhrasePayload({otherStreams, otherType, unequal})), kVxOk);
  for (const char* text : {"three", "type", "unequal"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(EvpResMngrAdaptH1(manager, text, 64), kVxBadMode);
  }
  Release();
}

// Phrase tables whose words point outside the resource are damage (5); an
// entry filling its whole 64-byte field without a terminator matches no
// phrase (6), not even the same 64 letters.
TEST_F(ModelResourceTest, DamagedPhraseTablesAreRefusedWhenAPhraseIsSelected) {
  const Blob good = PhrasePayload({Phrase("a"), Phrase("b")});
  // Positions in the payload: the view starts after the 4 skipped bytes and the texts after its
  // 128-byte header, at 132.
  const size_t view = 4, texts = view + kViewHeaderBytes;
  auto patched = [&](size_t at, uint32_t value) {
    Blob b = good;
    // Least significant byte first, as the reader expects.
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(value >> (8 * i));
    return b;
  };
  uint32_t recordTable = 0;
  // Word 8 of the view. With two phrases the table lies at 128 + 2 * 64 = 256.
  std::memcpy(&recordTable, good.data() + view + 32, 4);
  uint32_t secondRecord = 0;
  // Entry 1 of the record table, the record of phrase "b".
  std::memcpy(&secondRecord, good.data() + view + recordTable + 4, 4);
  const uint32_t viewSize = static_cast<uint32_t>(good.size() - view);
  Blob unterminated = good;
  // Fills the second text field to its last byte, leaving no terminator; the record table behind
  // it stays intact.
  std::memset(unterminated.data() + texts + kEvpPhraseTextSize, 'b', kEvpPhraseTextSize);
  const std::string longest(kEvpPhraseTextSize, 'b');
  // The patched words are the phrase count (byte 8), the text offset (16), the record table (32),
  // the second record's offset and that record's word 23. An offset of viewSize - 8 lies inside
  // the view but leaves two words, too few to reach word 21.
  struct Case {
    const char* name;
    Blob payload;
    std::string phrase;
    int32_t code;
  } cases[] = {
      {"more phrases than texts", patched(view + 8, 0x01000000), "not there", kVxDamaged},
      {"texts past the end", patched(view + 16, 0x7FFFFFF0), "b", kVxDamaged},
      {"record table past the end", patched(view + 32, 0x7FFFFFF0), "b", kVxDamaged},
      {"record table off its words", patched(view + 32, recordTable + 1), "b", kVxDamaged},
      {"record past the end", patched(view + recordTable + 4, 0x7FFFFFF0), "b", kVxDamaged},
      {"record's words past the end", patched(view + recordTable + 4, viewSize - 8), "b", kVxDamaged},
      {"model table past the record", patched(view + secondRecord + 23 * 4, 0x7FFFFFF0), "b", kVxDamaged},
      {"unterminated entry", unterminated, longest, kVxBadMode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Make(BackgroundPayload(mixtures), c.payload), kVxOk);
    EXPECT_EQ(EvpResMngrAdaptH1(manager, c.phrase.c_str(), 64), c.code);
    Release();
  }
  // The unpatched payload has to succeed, so the failures above come from the patches.
  ASSERT_EQ(Make(BackgroundPayload(mixtures), good), kVxOk);
  EXPECT_EQ(EvpResMngrAdaptH1(manager, "b", 64), kVxOk);
  Release();
}

TEST_F(ModelResourceTest, DamagedResourcesAreRefusedWithTheirCodes) {
  const Blob good = BackgroundPayload(mixtures);
  Blob badVersion = BackgroundPayload(mixtures, 16000, 1, 0x20121230u);
  Blob noStreams = good;
  ASSERT_GE(noStreams.size(), 4u + 32u);
  // Word 7 of the view, the stream count.
  std::memset(noStreams.data() + 4 + 28, 0, 4);
  Blob tableOutside = good;
  // The two low bytes of word 8 become 0xFFF0, which moves the stream table to 65520, past the
  // end.
  tableOutside[4 + 32] = 0xF0;
  tableOutside[4 + 33] = 0xFF;
  Blob mixtureOutside = good;
  // Second byte of the first mixture offset: 140 (0x008C) becomes 0x7F8C = 32652.
  mixtureOutside[4 + kViewHeaderBytes + 1] = 0x7F;
  struct Case {
    const char* name;
    Blob payload;
    int32_t code;
  } cases[] = {
      {"version", badVersion, kVxDamaged},
      {"no streams", noStreams, kVxDamaged},
      {"stream table past the end", tableOutside, kVxDamaged},
      {"mixture past the end", mixtureOutside, kVxDamaged},
      {"shorter than a view word", Blob{1, 2, 3, 4, 5}, kVxDamaged},
      {"shorter than the bytes before the view", Blob{1, 2}, kVxDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Make(c.payload, PhrasePayload({Phrase("a")})), c.code);
    // Loading or initialising failed, so no manager may have been handed out.
    EXPECT_EQ(manager, nullptr);
    Release();
  }

  // The stream checks the file: a bad checksum, header words byte-swapped
  // under the native order flag, a missing file.
  Blob file = ModelResourceFile(good);
  // Changed after the header was written, so the stored checksum no longer fits the payload.
  file.back() ^= 1;
  host.files["bad sum"] = file;
  file = ModelResourceFile(good);
  // Reverses the bytes of each header word from byte 16 on; the first 16 bytes stay as they were.
  for (size_t word = 16; word < kVxResourceHeaderSize; word += 4) {
    std::swap(file[word], file[word + 3]);
    std::swap(file[word + 1], file[word + 2]);
  }
  host.files["swapped"] = file;
  for (const char* name : {"bad sum", "swapped"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(LoadModelResource(object, name, &background), kVxDamaged);
    // LoadModelResource empties the view before it opens the stream, so a failed open leaves no
    // old pointer behind.
    EXPECT_EQ(background.data, nullptr);
  }
  EXPECT_EQ(LoadModelResource(object, "missing", &background), kVxCannotOpen);
  // Refused and missing files must not leave a handle open.
  EXPECT_EQ(host.open_handles, 0);
}

TEST_F(ModelResourceTest, APhraseRecordPointingOutsideTheViewIsDamaged) {
  Blob payload = PhrasePayload({Phrase("a")});
  // The first record offset (table right after the 64-byte text) made huge.
  const size_t table = 4 + kViewHeaderBytes + kEvpPhraseTextSize;
  // The highest byte of the little-endian offset, which moves the record about 2 GiB past the
  // view.
  payload[table + 3] = 0x7F;
  ASSERT_EQ(Make(BackgroundPayload(mixtures), payload), kVxOk);
  EXPECT_EQ(EvpResMngrAdaptH1(manager, "a", 64), kVxDamaged);
  Release();
}

TEST_F(ModelResourceTest, AnImagedResourceIsBorrowedInPlace) {
  host.set_mapping(true);
  // A second common object is made with mapping turned on. TearDown handles the fixture's own, so
  // this one is destroyed here.
  VxInitRecord r = host.Record();
  VxCommonObject* mapped = nullptr;
  ASSERT_EQ(vxCreateCommon(&mapped, &r, 0, 0, 0), kVxOk);
  host.images[kEvpBackgroundResName] = ModelResourceFile(BackgroundPayload(mixtures));
  EvpResourceView view{};
  ASSERT_EQ(LoadModelResource(mapped, kEvpBackgroundResName, &view), kVxOk);
  EXPECT_EQ(view.borrowed, kEvpBorrowedView);
  // Address equality shows that nothing was copied: the view starts inside the host's image, after
  // the file header and the 4 skipped bytes.
  EXPECT_EQ(view.data, host.images[kEvpBackgroundResName].data() + kVxResourceHeaderSize + 4);
  EvpFreeModelResource(mapped, &view);
  vxDestroyCommon(mapped);
}

}  // namespace
}  // namespace voxtest
