/*
 * Checks message texts with a speaker's name and marked spans, and the list that keeps such
 * messages. A message is set up, filled, laid out and then queried, saved or handed to the list. A
 * fake sink with its own glyph cache shows which characters were prepared for drawing. The record
 * tests compare a second save with the first image, then cut or alter that image and expect the
 * load to fail.
 */
#include "text/framedtext.h"

#include <gtest/gtest.h>

#include "framedtext/fakesink.h"
#include "framedtext/textfixture.h"
#include "qelib/littleendian.h"
#include "text/alltext.h"
#include "text/glyphcode.h"

using fixtures::Units;

namespace {

// The closing bracket is appended to a named body here, before Layout, so that it takes part in
// the line breaking. The opening bracket is not in the text; it shows up only among the glyphs
// that are ensured.
std::unique_ptr<TFramedText> Message(const char* body, const char* name = nullptr, int32_t width = 5,
                                     int32_t lines = 3) {
  auto text = std::make_unique<TFramedText>();
  text->Setup(width, lines, 0, 2, 1, 0, true, 0);
  text->SetText(Units(body));
  if (name) {
    text->AppendText(qelib::Utf8ToCp932("」"));
    text->SetName(Units(name), nullptr);
  }
  text->Layout(nullptr);
  return text;
}

// Also checks that SaveTo writes exactly as many bytes as SavedSize promised, since the buffer has
// no room to spare.
std::vector<uint8_t> Save(TSavableObject& object) {
  std::vector<uint8_t> image(size_t(object.SavedSize()));
  EXPECT_EQ(object.SaveTo(image.data()), int32_t(image.size()));
  return image;
}

// A map entry of 0 means that the character has no glyph in the cache.
bool Cached(const GlyphCache& cache, const char* utf8) {
  return cache.MapEntry(ReadGlyphChar(qelib::Utf8ToCp932(utf8), 0).index) != 0;
}

TEST(FramedText, FindsSpansByColumnAndLine) {
  auto text = Message("あいうえおかきく");
  text->AddSpan(3, 4, 77);
  text->AddSpan(7, 1, 5);
  struct TCase {
    int32_t column, line, span;
  };
  const TCase cases[] = {{3, 0, 0},  {4, 0, 0},  {2, 0, -1},  {0, 1, 0},  {1, 1, 0},  {2, 1, 1},
                         {3, 1, -1}, {0, 2, -1}, {-1, 0, -1}, {5, 0, -1}, {0, -1, -1}};
  for (const TCase& c : cases) EXPECT_EQ(text->SpanAt(c.column, c.line), c.span) << c.column << "," << c.line;
  EXPECT_EQ(text->SpanValueAt(4, 0), 77);
  EXPECT_EQ(text->SpanValueAt(2, 1), 5);
  EXPECT_EQ(text->SpanValueAt(3, 1), -1);
}

TEST(FramedText, NamedMessageEnsuresNameBracketAndBody) {
  fixtures::TFakeSink sink;
  auto text = Message("あい", "名");
  EXPECT_EQ(fixtures::Rows(*text), (std::vector<std::string>{"あい」"}));
  // Nothing is shown yet, but the glyphs of the hidden text are ensured all the same, and doing so
  // reveals nothing.
  text->Reveal(0);
  text->EnsureGlyphs(sink);
  for (const char* c : {"名", "「", "あ", "い", "」"}) EXPECT_TRUE(Cached(sink.cache, c)) << c;
  EXPECT_FALSE(Cached(sink.cache, "う"));
  EXPECT_EQ(text->RevealedCount(), 0);
  EXPECT_EQ(qelib::Cp932ToUtf8(text->Name().DisplayLine(0)), "名");
}

TEST(FramedText, RecordRoundTripsAndRejectsEveryTruncation) {
  auto text = Message("あいうえおかき", "名前");
  text->AddSpan(1, 2, -9);
  text->AddSpan(6, 1, 40);
  std::vector<uint8_t> image = Save(*text);
  // The two texts are stored with their full capacity. 24 is two spans of 12 bytes, and 25 is the
  // rest of the record, the span count included.
  EXPECT_EQ(int32_t(image.size()), (text->Capacity() * 2 + 8) + (text->Name().Capacity() * 2 + 8) + 24 + 25);

  fixtures::TFakeSink sink;
  TFramedText loaded;
  // The sink is set before loading because the load itself ensures the glyphs, as the check for
  // "き" shows.
  loaded.SetServices(&sink, nullptr);
  ASSERT_EQ(loaded.LoadFrom({}, image.data(), int32_t(image.size())), int32_t(image.size()));
  EXPECT_EQ(Save(loaded), image);
  // Seven body characters and the appended closing bracket.
  EXPECT_EQ(loaded.RevealedCount(), 8);  // the whole page shows after loading
  EXPECT_EQ(qelib::Cp932ToUtf8(loaded.Name().DisplayLine(0)), "名前");
  EXPECT_EQ(loaded.SpanValueAt(1, 1), 40);
  EXPECT_EQ(loaded.Position(), 2);
  EXPECT_TRUE(loaded.AlreadyRead());
  EXPECT_TRUE(Cached(sink.cache, "き"));

  // Each shorter length must fail, whichever field the cut falls in. The same object is reused, so
  // a failed load must also leave it fit for the next one.
  for (size_t cut = 0; cut < image.size(); ++cut) {
    const std::vector<uint8_t> prefix(image.begin(), image.begin() + ptrdiff_t(cut));
    EXPECT_EQ(loaded.LoadFrom({}, prefix.data(), int32_t(prefix.size())), -1) << cut;
  }
  std::vector<uint8_t> manySpans = image;
  // The span count sits in front of the 24 bytes of spans and the 4 bytes that end the record. At
  // 12 bytes a span, 0x7FFFFFFF spans would overflow a 32-bit size.
  const size_t countAt = image.size() - 4 - 24 - 4;
  qelib::WriteI32(manySpans.data() + countAt, 0x7FFFFFFF);
  EXPECT_EQ(loaded.LoadFrom({}, manySpans.data(), int32_t(manySpans.size())), -1);
  EXPECT_TRUE(loaded.Spans().empty());
}

TEST(AllText, KeepsNewestFirstThroughSaveAndLoad) {
  TAllText all;
  // The list takes a raw pointer, so release() gives up the test's own hold on the message.
  all.InsertFirst(Message("古い").release());
  all.InsertFirst(Message("新しい", "名").release());
  ASSERT_EQ(all.Count(), 2);
  std::vector<uint8_t> image = Save(all);

  TAllText loaded;
  // This message must be gone after the load, which replaces the content instead of adding to it.
  loaded.InsertFirst(Message("消える").release());
  ASSERT_EQ(loaded.LoadFrom({}, image.data(), int32_t(image.size())), int32_t(image.size()));
  ASSERT_EQ(loaded.Count(), 2);
  EXPECT_EQ(qelib::Cp932ToUtf8(loaded.At(0)->DisplayLine(0)), "新しい」");
  EXPECT_EQ(qelib::Cp932ToUtf8(loaded.At(1)->DisplayLine(0)), "古い");
  EXPECT_EQ(Save(loaded), image);

  const uint8_t empty[4] = {};
  EXPECT_EQ(loaded.LoadFrom({}, empty, 4), 4);
  EXPECT_EQ(loaded.Count(), 0);

  // The image holds two messages, so a count of 3 runs out of bytes at the third. By then two
  // could be read, yet the list must end up empty.
  for (int32_t count : {-1, 3, 0x7FFFFFFF}) {
    std::vector<uint8_t> bad = image;
    qelib::WriteI32(bad.data(), count);
    EXPECT_EQ(loaded.LoadFrom({}, bad.data(), int32_t(bad.size())), -1) << count;
    EXPECT_EQ(loaded.Count(), 0);
  }
}

}  // namespace
