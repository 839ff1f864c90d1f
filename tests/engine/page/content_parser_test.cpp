// The content interpreter: operators, state, objects, bounds and malformed content.
#include "engine/page/content_parser.h"

#include <gtest/gtest.h>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>

#include <memory>
#include <string>
#include <vector>

namespace engine::page {
namespace {

class ContentParserTest : public ::testing::Test {
 protected:
  // `qpdf_` keeps a raw pointer taken before ownership moves into the Document, and it stays valid
  // for the fixture's life. `resources_` starts empty for each test.
  void SetUp() override {
    auto qpdf = std::make_unique<QPDF>();
    qpdf->emptyPDF();
    qpdf_ = qpdf.get();
    document_ =
        std::make_unique<doc::Document>(std::move(qpdf), std::vector<QPDFObjectHandle>(), true);
    resources_ = QPDFObjectHandle::newDictionary();
  }

  // Indirect objects have object numbers, which the soft-mask and optional-content checks compare
  // through getObjGen.
  QPDFObjectHandle Indirect(const std::string& text) {
    return qpdf_->makeIndirectObject(QPDFObjectHandle::parse(text));
  }
  QPDFObjectHandle Stream(const std::string& dict, const std::string& data) {
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(qpdf_, data);
    QPDFObjectHandle entries = QPDFObjectHandle::parse(dict);
    // Every key of the parsed dictionary is copied onto the stream's dictionary; the data is
    // stored unfiltered.
    for (const std::string& key : entries.getKeys()) {
      stream.getDict().replaceKey(key, entries.getKey(key));
    }
    return stream;
  }
  // Adds resources_[category][name] = object.
  void AddResource(const std::string& category, const std::string& name, QPDFObjectHandle object) {
    // The category dictionary is created on first use, so several resources can share it.
    if (!resources_.hasKey(category))
      resources_.replaceKey(category, QPDFObjectHandle::newDictionary());
    resources_.getKey(category).replaceKey(name, object);
  }
  // A simple font: widths 250 for the space, 500 for A, 600 for B.
  void AddSimpleFont(const std::string& name = "/F1") {
    // Widths run from code 32 to 66, 35 entries. At size 10, space advances 2.5, A 5 and B 6, the
    // numbers the text tests trace.
    std::string widths;
    for (int code = 32; code <= 66; ++code) {
      widths += code == 32 ? "250 " : code == 65 ? "500 " : code == 66 ? "600 " : "0 ";
    }
    AddResource("/Font", name,
                Indirect("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 "
                         "/LastChar 66 /Widths [" +
                         widths + "] >>"));
  }

  // Content is parsed on a 612×792 area; a shading with no clip takes these as its bounds.
  ParsedContent Parse(const std::string& content) {
    ContentContext context;
    context.resources = resources_;
    context.area = geom::Rect{0, 0, 612, 792};
    return ParseContentBytes(*document_, content, context);
  }
  // Each string becomes its own stream in an array, to check what carries across stream boundaries
  // and what stops at them.
  ParsedContent ParseStreams(const std::vector<std::string>& contents) {
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    for (const std::string& c : contents) array.appendItem(Stream("<< >>", c));
    ContentContext context;
    context.resources = resources_;
    context.area = geom::Rect{0, 0, 612, 792};
    return ParseContent(*document_, array, context);
  }

  QPDF* qpdf_ = nullptr;
  std::unique_ptr<doc::Document> document_;
  QPDFObjectHandle resources_;
};

// qpdf's accessors are not const.
QPDFObjectHandle Mut(const QPDFObjectHandle& h) { return h; }

template <typename T>
const T& As(const std::unique_ptr<PageObject>& object) {
  return static_cast<const T&>(*object);
}

void ExpectRect(const geom::Rect& r, float left, float bottom, float right, float top) {
  EXPECT_FLOAT_EQ(r.left, left);
  EXPECT_FLOAT_EQ(r.bottom, bottom);
  EXPECT_FLOAT_EQ(r.right, right);
  EXPECT_FLOAT_EQ(r.top, top);
}

TEST_F(ContentParserTest, PathPaintingOperators) {
  struct Case {
    const char* content;
    bool fill;
    geom::FillRule rule;
    bool stroke;
    bool closed;
  };
  // s, b and b* close the path before painting. f, F, B and b use the non-zero rule, and the
  // starred forms use even-odd. Closing adds a verb but no point, so each path has 3 points.
  const Case cases[] = {
      {"0 0 m 10 0 l 10 10 l S", false, geom::FillRule::kNonZero, true, false},
      {"0 0 m 10 0 l 10 10 l s", false, geom::FillRule::kNonZero, true, true},
      {"0 0 m 10 0 l 10 10 l f", true, geom::FillRule::kNonZero, false, false},
      {"0 0 m 10 0 l 10 10 l F", true, geom::FillRule::kNonZero, false, false},
      {"0 0 m 10 0 l 10 10 l f*", true, geom::FillRule::kEvenOdd, false, false},
      {"0 0 m 10 0 l 10 10 l B", true, geom::FillRule::kNonZero, true, false},
      {"0 0 m 10 0 l 10 10 l B*", true, geom::FillRule::kEvenOdd, true, false},
      {"0 0 m 10 0 l 10 10 l b", true, geom::FillRule::kNonZero, true, true},
      {"0 0 m 10 0 l 10 10 l b*", true, geom::FillRule::kEvenOdd, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    ParsedContent parsed = Parse(c.content);
    ASSERT_EQ(parsed.objects.size(), 1u);
    ASSERT_EQ(parsed.objects[0]->type(), PageObject::Type::kPath);
    const PathObject& path = As<PathObject>(parsed.objects[0]);
    EXPECT_EQ(path.fill, c.fill);
    EXPECT_EQ(path.stroke, c.stroke);
    if (c.fill) EXPECT_EQ(path.fill_rule, c.rule);
    EXPECT_EQ(path.path.verbs().back() == geom::Path::Verb::kClose, c.closed);
    EXPECT_EQ(path.path.points().size(), 3u);
  }
  // n ends the path without painting, so no object is made.
  EXPECT_TRUE(Parse("0 0 m 10 10 l n").objects.empty());
}

TEST_F(ContentParserTest, CurvesAndRectangles) {
  // m gives 1 point, c, v and y give 3 each, and re gives 4, so 14 points. v's first control point
  // p[4] is the current point (7, 8), left by c. y's control point p[8] and end point p[9] are
  // both (15, 16).
  ParsedContent parsed = Parse("1 2 m 3 4 5 6 7 8 c 9 10 11 12 v 13 14 15 16 y 0 0 2 3 re f");
  ASSERT_EQ(parsed.objects.size(), 1u);
  const geom::Path& path = As<PathObject>(parsed.objects[0]).path;
  const std::vector<geom::Point>& p = path.points();
  ASSERT_EQ(p.size(), 1u + 3 + 3 + 3 + 4);
  // v repeats the current point as first control point; y repeats the end point.
  EXPECT_FLOAT_EQ(p[4].x, 7);
  EXPECT_FLOAT_EQ(p[4].y, 8);
  EXPECT_FLOAT_EQ(p[8].x, 15);
  EXPECT_FLOAT_EQ(p[9].x, 15);
  // re adds its corners counter-clockwise from (x, y): p[10] = (0, 0), then (2, 0), then p[12] =
  // (2, 3).
  EXPECT_FLOAT_EQ(p[10].x, 0);
  EXPECT_FLOAT_EQ(p[12].x, 2);
  EXPECT_FLOAT_EQ(p[12].y, 3);
}

TEST_F(ContentParserTest, PathBoundsInPageSpaceWithHalfLineWidth) {
  // Under the scale of 2 and translation (10, 20), the 10×5 rectangle fills 10..30 by 20..30 on
  // the page.
  ParsedContent parsed = Parse("2 0 0 2 10 20 cm 0 0 10 5 re f 4 w 0 0 10 5 re S");
  ASSERT_EQ(parsed.objects.size(), 2u);
  ExpectRect(parsed.objects[0]->bounds, 10, 20, 30, 30);
  // Line width 4 in user space is 8 on the page: 4 on each side.
  ExpectRect(parsed.objects[1]->bounds, 6, 16, 34, 34);
  EXPECT_FLOAT_EQ(parsed.objects[1]->state->line.width, 4);
  EXPECT_FLOAT_EQ(parsed.objects[1]->state->ctm.a, 2);
}

TEST_F(ContentParserTest, ClipAppliesAfterThePaintingOperator) {
  // The first re sets a clip after painting, so its own fill is unclipped while the 500×500 fill
  // is clipped to 10..110. Under the scale of 2, the W* clip is 0..40 in page space, intersected
  // with the parent to 10..40, and it applies to the next fill. Q drops both clips.
  ParsedContent parsed = Parse(
      "q 10 10 100 100 re W f 0 0 500 500 re f 2 0 0 2 0 0 cm 0 0 20 20 re W* n "
      "0 0 1 1 re f Q 0 0 1 1 re f");
  ASSERT_EQ(parsed.objects.size(), 4u);
  // The path that sets the clip is painted with the clip before it.
  EXPECT_EQ(parsed.objects[0]->state->clip, nullptr);
  const ClipNode* clip = parsed.objects[1]->state->clip.get();
  ASSERT_NE(clip, nullptr);
  ExpectRect(clip->bounds, 10, 10, 110, 110);
  const ClipNode* inner = parsed.objects[2]->state->clip.get();
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->parent.get(), clip);
  EXPECT_EQ(inner->rule, geom::FillRule::kEvenOdd);
  // Clip paths are kept in page space.
  ExpectRect(inner->path.Bounds(), 0, 0, 40, 40);
  ExpectRect(inner->bounds, 10, 10, 40, 40);
  EXPECT_EQ(parsed.objects[3]->state->clip, nullptr);
}

TEST_F(ContentParserTest, SaveRestoreAndUnbalancedOperators) {
  // The leading Q Q have nothing to restore and are ignored. The inner q/Q restores green, so the
  // first fill is green; the next Q restores red, and the trailing Q is again ignored.
  ParsedContent parsed =
      Parse("Q Q 1 0 0 rg q 0 1 0 rg q 0 0 1 rg Q 0 0 1 1 re f Q 0 0 1 1 re f Q");
  ASSERT_EQ(parsed.objects.size(), 2u);
  EXPECT_FLOAT_EQ(parsed.objects[0]->state->fill.components[1], 1);
  EXPECT_FLOAT_EQ(parsed.objects[1]->state->fill.components[0], 1);

  // Far more saves than the depth limit: the matching restores still balance.
  std::string deep = "1 g ";
  for (int i = 0; i < 3000; ++i) deep += "q ";
  deep += "0.5 g ";
  for (int i = 0; i < 3000; ++i) deep += "Q ";
  deep += "0 0 1 1 re f";
  parsed = Parse(deep);
  ASSERT_EQ(parsed.objects.size(), 1u);
  EXPECT_FLOAT_EQ(parsed.objects[0]->state->fill.components[0], 1);
}

TEST_F(ContentParserTest, GraphicsStateOperators) {
  // /Perceptual maps to intent 0, and "5 i" sets the flatness.
  ParsedContent parsed = Parse("3 w 1 J 2 j 7 M [2 1] 0.5 d /Perceptual ri 5 i 0 0 1 1 re S");
  ASSERT_EQ(parsed.objects.size(), 1u);
  const GraphicsState& s = *parsed.objects[0]->state;
  EXPECT_FLOAT_EQ(s.line.width, 3);
  EXPECT_EQ(s.line.cap, 1);
  EXPECT_EQ(s.line.join, 2);
  EXPECT_FLOAT_EQ(s.line.miter_limit, 7);
  ASSERT_EQ(s.line.dash.size(), 2u);
  EXPECT_FLOAT_EQ(s.line.dash_phase, 0.5);
  EXPECT_EQ(s.rendering_intent, 0);
  EXPECT_FLOAT_EQ(s.flatness, 5);
  // An all-zero dash array is solid.
  parsed = Parse("[0 0] 0 d 0 0 1 1 re S");
  EXPECT_TRUE(parsed.objects[0]->state->line.dash.empty());
}

TEST_F(ContentParserTest, ObjectsShareUnchangedStates) {
  // Objects share one state until an operator changes it; 1 g makes a new one for the third fill.
  ParsedContent parsed = Parse("0 0 1 1 re f 0 0 2 2 re f 1 g 0 0 3 3 re f");
  ASSERT_EQ(parsed.objects.size(), 3u);
  EXPECT_EQ(parsed.objects[0]->state, parsed.objects[1]->state);
  EXPECT_NE(parsed.objects[1]->state, parsed.objects[2]->state);
}

TEST_F(ContentParserTest, DeviceAndNamedColours) {
  // /CS0 resolves through the resources to an RGB array. Object 0 shows g and RG; object 1 shows k
  // and K. Object 2 sets the fill through /CS0 and the stroke through /DeviceGray with SCN. Object
  // 3 selects the Pattern space and holds the pattern dictionary. Object 4 re-selects /CS0, which
  // resets the fill to black, 0 0 0.
  AddResource("/ColorSpace", "/CS0", QPDFObjectHandle::parse("[/DeviceRGB]"));
  AddResource("/Pattern", "/P0", Indirect("<< /PatternType 2 /Shading << >> >>"));
  ParsedContent parsed = Parse(
      "0.5 g 0.1 0.2 0.3 RG 0 0 1 1 re B "
      "0 0 0 1 k 1 1 1 0 K 0 0 1 1 re B "
      "/CS0 cs 0.7 0.8 0.9 sc /DeviceGray CS 0.25 SCN 0 0 1 1 re B "
      "/Pattern cs /P0 scn 0 0 1 1 re f "
      "/CS0 cs 0 0 1 1 re f");
  ASSERT_EQ(parsed.objects.size(), 5u);
  const GraphicsState* s = parsed.objects[0]->state.get();
  EXPECT_EQ(s->fill.space->family(), color::Family::kDeviceGray);
  EXPECT_EQ(s->fill.components, std::vector<float>{0.5f});
  EXPECT_EQ(s->stroke.space->family(), color::Family::kDeviceRGB);
  EXPECT_EQ(s->stroke.components, (std::vector<float>{0.1f, 0.2f, 0.3f}));
  s = parsed.objects[1]->state.get();
  EXPECT_EQ(s->fill.space->family(), color::Family::kDeviceCMYK);
  EXPECT_EQ(s->stroke.components, (std::vector<float>{1, 1, 1, 0}));
  s = parsed.objects[2]->state.get();
  EXPECT_EQ(s->fill.components, (std::vector<float>{0.7f, 0.8f, 0.9f}));
  EXPECT_EQ(s->stroke.components, std::vector<float>{0.25f});
  s = parsed.objects[3]->state.get();
  EXPECT_EQ(s->fill.space->family(), color::Family::kPattern);
  EXPECT_TRUE(Mut(s->fill.pattern).isDictionary());
  // Setting a space sets its initial colour.
  s = parsed.objects[4]->state.get();
  EXPECT_EQ(s->fill.components, (std::vector<float>{0, 0, 0}));
}

TEST_F(ContentParserTest, WrongOperandsLeaveTheStateAlone) {
  // Too few operands, a string where a number belongs, a name among cm's numbers, a string as w's
  // last operand, and an unknown colour space each leave the state unchanged. Only "2 w" takes
  // effect.
  ParsedContent parsed =
      Parse("1 0 rg (x) 0 0 rg /N 1 0 0 1 0 cm 2 w 1 (a) w /Missing cs 0 0 1 1 re 0 0 m f");
  ASSERT_EQ(parsed.objects.size(), 1u);
  const GraphicsState& s = *parsed.objects[0]->state;
  EXPECT_EQ(s.fill.space->family(), color::Family::kDeviceGray);
  EXPECT_TRUE(s.ctm.IsIdentity());
  EXPECT_FLOAT_EQ(s.line.width, 2);
  // Extra operands: the last ones count.
  parsed = Parse("9 9 9 0 1 0 rg 0 0 1 1 re f");
  EXPECT_EQ(parsed.objects[0]->state->fill.components, (std::vector<float>{0, 1, 0}));
}

// Choices given as numbers far beyond the int range (or below it) take the nearest choice.
TEST_F(ContentParserTest, ChoicesBeyondTheIntRangeAreClamped) {
  // Caps, joins and render modes are clamped to their ranges (0..2 and 0..7) from the full value,
  // never from a 32-bit wrap: 3811660000 would wrap to a negative number and so clamp to 0 rather
  // than 2.
  AddResource("/ExtGState", "/GS0",
              QPDFObjectHandle::parse("<< /LC 5000000000 /LJ -9000000000 >>"));
  ParsedContent parsed =
      Parse("3811660000 J -3811660000 j 2222222222222222 Tr 0 0 1 1 re S /GS0 gs 0 0 1 1 re S");
  ASSERT_EQ(parsed.objects.size(), 2u);
  const GraphicsState& s = *parsed.objects[0]->state;
  EXPECT_EQ(s.line.cap, 2);
  EXPECT_EQ(s.line.join, 0);
  EXPECT_EQ(s.text.render_mode, 7);
  const GraphicsState& t = *parsed.objects[1]->state;
  EXPECT_EQ(t.line.cap, 2);
  EXPECT_EQ(t.line.join, 0);
}

TEST_F(ContentParserTest, ExtGStateEntries) {
  // The soft mask is made indirect so its identity can be compared. /D holds the dash array and
  // the phase together, and the soft mask records the CTM in force at gs (a = 2).
  QPDFObjectHandle smask = Indirect("<< /Type /Mask /S /Luminosity >>");
  QPDFObjectHandle gs = QPDFObjectHandle::parse(
      "<< /LW 3 /LC 2 /LJ 1 /ML 4 /D [[3 1] 2] /CA 0.5 /ca 0.25 /BM /Multiply /AIS true "
      "/TK false /SA true /OP true /OPM 1 /RI /Saturation >>");
  gs.replaceKey("/SMask", smask);
  AddResource("/ExtGState", "/GS0", gs);
  // /SMask /None clears the mask. In a /BM array the first known mode is used: /Foo is skipped and
  // Screen is chosen.
  AddResource("/ExtGState", "/GS1",
              QPDFObjectHandle::parse("<< /SMask /None /BM [/Foo /Screen] >>"));
  ParsedContent parsed = Parse("2 0 0 2 0 0 cm /GS0 gs 0 0 1 1 re f /GS1 gs 0 0 1 1 re f");
  ASSERT_EQ(parsed.objects.size(), 2u);
  const GraphicsState& s = *parsed.objects[0]->state;
  EXPECT_FLOAT_EQ(s.line.width, 3);
  EXPECT_EQ(s.line.cap, 2);
  EXPECT_EQ(s.line.join, 1);
  EXPECT_FLOAT_EQ(s.line.miter_limit, 4);
  EXPECT_EQ(s.line.dash, (std::vector<float>{3, 1}));
  EXPECT_FLOAT_EQ(s.line.dash_phase, 2);
  EXPECT_FLOAT_EQ(s.stroke_alpha, 0.5);
  EXPECT_FLOAT_EQ(s.fill_alpha, 0.25);
  EXPECT_EQ(s.blend, BlendMode::kMultiply);
  EXPECT_TRUE(s.alpha_is_shape);
  EXPECT_FALSE(s.text_knockout);
  EXPECT_TRUE(s.stroke_adjust);
  EXPECT_TRUE(s.overprint_stroke);
  EXPECT_TRUE(s.overprint_fill);
  EXPECT_EQ(s.overprint_mode, 1);
  EXPECT_EQ(s.rendering_intent, 2);
  ASSERT_NE(s.soft_mask, nullptr);
  EXPECT_EQ(Mut(s.soft_mask->dict).getObjGen(), smask.getObjGen());
  EXPECT_FLOAT_EQ(s.soft_mask->ctm.a, 2);
  const GraphicsState& t = *parsed.objects[1]->state;
  EXPECT_EQ(t.soft_mask, nullptr);
  EXPECT_EQ(t.blend, BlendMode::kScreen);
}

TEST_F(ContentParserTest, OneTextObjectPerShowingOperator) {
  AddSimpleFont();
  // A advances 5 at size 10, so the first Tj ends at 111, where the second starts. 12 TL then '
  // moves to the line start 12 lower (188). The " operator sets Tw 5 and Tc 1, then moves down
  // again (176). That A advances 5 + 1, so the TJ starts at 106.
  ParsedContent parsed =
      Parse("BT /F1 10 Tf 100 200 Td (AB) Tj (A) Tj 12 TL (B) ' 5 1 (A) \" [(A) 5 (B)] TJ ET");
  ASSERT_EQ(parsed.objects.size(), 5u);
  for (const auto& object : parsed.objects) ASSERT_EQ(object->type(), PageObject::Type::kText);
  const TextObject& first = As<TextObject>(parsed.objects[0]);
  ASSERT_EQ(first.chars.size(), 2u);
  EXPECT_EQ(first.chars[0].code, 65u);
  EXPECT_EQ(first.chars[1].code, 66u);
  EXPECT_FLOAT_EQ(first.chars[1].origin.x, 5);
  EXPECT_FLOAT_EQ(first.text_matrix.e, 100);
  EXPECT_FLOAT_EQ(first.text_matrix.f, 200);
  EXPECT_FLOAT_EQ(first.state->text.font_size, 10);
  EXPECT_TRUE(Mut(first.state->text.font_dict).isDictionary());
  // The next operator starts where the last one ended.
  EXPECT_FLOAT_EQ(As<TextObject>(parsed.objects[1]).text_matrix.e, 111);
  // ' moves to the next line first.
  const TextObject& third = As<TextObject>(parsed.objects[2]);
  EXPECT_FLOAT_EQ(third.text_matrix.e, 100);
  EXPECT_FLOAT_EQ(third.text_matrix.f, 188);
  // " sets word and character spacing, then acts as '.
  const TextObject& fourth = As<TextObject>(parsed.objects[3]);
  EXPECT_FLOAT_EQ(fourth.text_matrix.f, 176);
  EXPECT_FLOAT_EQ(fourth.state->text.word_spacing, 5);
  EXPECT_FLOAT_EQ(fourth.state->text.char_spacing, 1);
  const TextObject& fifth = As<TextObject>(parsed.objects[4]);
  EXPECT_FLOAT_EQ(fifth.text_matrix.e, 100 + 5 + 1);
  // A advances 5 + 1 (Tc); the adjustment 5 moves back 0.05.
  EXPECT_FLOAT_EQ(fifth.chars[1].origin.x, 6 - 0.05f);
}

TEST_F(ContentParserTest, TextSpacingScalingAndRise) {
  AddSimpleFont();
  // With Tz 50 every advance is halved. A TJ number of -1000 moves right by 1000/1000 of the size
  // times the scale: 10 × 0.5 = 5. Ts 4 raises the glyph origins to y = 4.
  ParsedContent parsed = Parse("BT /F1 10 Tf 2 Tc 3 Tw 50 Tz 4 Ts [(A) -1000 ( B)] TJ (A ) Tj ET");
  ASSERT_EQ(parsed.objects.size(), 2u);
  const TextObject& text = As<TextObject>(parsed.objects[0]);
  ASSERT_EQ(text.chars.size(), 3u);
  EXPECT_FLOAT_EQ(text.chars[0].origin.x, 0);
  EXPECT_FLOAT_EQ(text.chars[0].origin.y, 4);
  // (5 + 2) * 0.5, then +1000 thousandths of 10 scaled by 0.5.
  EXPECT_FLOAT_EQ(text.chars[1].origin.x, 3.5f + 5);
  // The space adds word spacing: (2.5 + 2 + 3) * 0.5.
  EXPECT_FLOAT_EQ(text.chars[2].origin.x, 8.5f + 3.75f);
  EXPECT_FLOAT_EQ(text.state->text.horizontal_scale, 0.5);
  // The text matrix after TJ: B advances (6 + 2) * 0.5.
  const TextObject& next = As<TextObject>(parsed.objects[1]);
  EXPECT_FLOAT_EQ(next.text_matrix.e, 12.25f + 4);
  // Text bounds lie in page space around the glyph origins.
  const geom::Rect& b = text.bounds;
  EXPECT_LE(b.left, 0.5f);
  EXPECT_GE(b.right, 12.25f);
  EXPECT_LT(b.bottom, b.top);
}

TEST_F(ContentParserTest, CharMatrixPlacesGlyphsOnThePage) {
  AddSimpleFont();
  // CharMatrix(1) is B's matrix. A's advance of 5 text units, scaled horizontally by 2, puts B at
  // x = 60 in the text matrix; the CTM doubles that to 120, and y = 60 becomes 120.
  ParsedContent parsed = Parse("2 0 0 2 0 0 cm BT /F1 10 Tf 1 0 0 1 50 60 Tm 200 Tz (AB) Tj ET");
  ASSERT_EQ(parsed.objects.size(), 1u);
  const TextObject& text = As<TextObject>(parsed.objects[0]);
  const geom::Matrix m = text.CharMatrix(1);
  // 1000 glyph units are 10 text units, scaled 2 horizontally, then 2 by the CTM.
  EXPECT_FLOAT_EQ(m.a, 0.04f);
  EXPECT_FLOAT_EQ(m.d, 0.02f);
  EXPECT_FLOAT_EQ(m.e, (50 + 10) * 2);
  EXPECT_FLOAT_EQ(m.f, 120);
}

TEST_F(ContentParserTest, TextMatrixOperators) {
  AddSimpleFont();
  // Td moves relative to the line start: (10, 20) plus (5, 5) gives (15, 25). TD also sets the
  // leading to 14 and moves to y 11. T* steps down by the leading to -3. Tm sets the matrix
  // absolutely.
  ParsedContent parsed = Parse(
      "BT /F1 10 Tf 10 20 Td 5 5 Td (A) Tj 0 -14 TD (A) Tj T* (A) Tj "
      "2 0 0 2 7 8 Tm (A) Tj ET BT (A) Tj ET");
  ASSERT_EQ(parsed.objects.size(), 5u);
  EXPECT_FLOAT_EQ(As<TextObject>(parsed.objects[0]).text_matrix.e, 15);
  EXPECT_FLOAT_EQ(As<TextObject>(parsed.objects[0]).text_matrix.f, 25);
  EXPECT_FLOAT_EQ(As<TextObject>(parsed.objects[1]).text_matrix.f, 11);
  EXPECT_FLOAT_EQ(As<TextObject>(parsed.objects[1]).state->text.leading, 14);
  EXPECT_FLOAT_EQ(As<TextObject>(parsed.objects[2]).text_matrix.e, 15);
  EXPECT_FLOAT_EQ(As<TextObject>(parsed.objects[2]).text_matrix.f, -3);
  EXPECT_FLOAT_EQ(As<TextObject>(parsed.objects[3]).text_matrix.a, 2);
  EXPECT_FLOAT_EQ(As<TextObject>(parsed.objects[3]).text_matrix.e, 7);
  // BT resets the text matrix.
  EXPECT_TRUE(As<TextObject>(parsed.objects[4]).text_matrix.IsIdentity());
}

TEST_F(ContentParserTest, ClippingTextModesClipAtET) {
  AddSimpleFont();
  // Render mode 7 paints nothing and adds the glyph outlines to the clip. The clip may be empty
  // when no outlines are available, hence the guarded bounds check. The text object is still
  // recorded, and mode 0 in the next BT adds nothing, so the clip is the same node.
  ParsedContent parsed =
      Parse("BT /F1 10 Tf 7 Tr 100 100 Td (AB) Tj 0 0 1 1 re f ET 0 0 1 1 re f BT 0 Tr (A) Tj ET");
  ASSERT_EQ(parsed.objects.size(), 4u);
  // The clip applies after ET, not to what is painted inside the text object.
  EXPECT_EQ(parsed.objects[1]->state->clip, nullptr);
  const ClipNode* clip = parsed.objects[2]->state->clip.get();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->rule, geom::FillRule::kNonZero);
  if (!clip->path.IsEmpty()) {
    EXPECT_GE(clip->bounds.left, 99);
    EXPECT_LE(clip->bounds.right, 125);
  }
  EXPECT_EQ(parsed.objects[3]->state->clip.get(), clip);
}

TEST_F(ContentParserTest, ExtGStateFontSetsFontAndSize) {
  AddSimpleFont();
  QPDFObjectHandle gs = QPDFObjectHandle::newDictionary();
  // An ExtGState /Font entry is a [font size] pair: size 20 makes A advance 500/1000 × 20 = 10.
  gs.replaceKey("/Font", QPDFObjectHandle::newArray({resources_.getKey("/Font").getKey("/F1"),
                                                     QPDFObjectHandle::newInteger(20)}));
  AddResource("/ExtGState", "/GS0", gs);
  ParsedContent parsed = Parse("BT /GS0 gs (AB) Tj ET");
  ASSERT_EQ(parsed.objects.size(), 1u);
  const TextObject& text = As<TextObject>(parsed.objects[0]);
  EXPECT_FLOAT_EQ(text.state->text.font_size, 20);
  EXPECT_FLOAT_EQ(text.chars[1].origin.x, 10);
}

TEST_F(ContentParserTest, TextWithoutAFontUsesASubstitute) {
  // An unknown font name, or no Tf at all, still gets a substitute font with non-zero advances.
  ParsedContent parsed = Parse("BT /Missing 12 Tf (Hi) Tj ET BT (x) Tj ET");
  ASSERT_EQ(parsed.objects.size(), 2u);
  const TextObject& text = As<TextObject>(parsed.objects[0]);
  EXPECT_EQ(text.chars.size(), 2u);
  EXPECT_NE(text.state->text.font, nullptr);
  EXPECT_GT(text.chars[1].origin.x, 0);
}

// Names the content's resources lack come from the fallback resources; its own come first.
TEST_F(ContentParserTest, FallbackResources) {
  // /F1 exists in both dictionaries, and the content's own Helvetica wins over the fallback's
  // Courier; /F2 exists only in the fallback.
  AddSimpleFont("/F1");
  QPDFObjectHandle fallback = QPDFObjectHandle::parse(
      "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Courier >> /F2 << /Type /Font "
      "/Subtype /Type1 /BaseFont /Times-Roman >> >> >>");
  ContentContext context;
  context.resources = resources_;
  context.fallback_resources = fallback;
  context.area = geom::Rect{0, 0, 612, 792};
  ParsedContent parsed =
      ParseContentBytes(*document_, "BT /F1 10 Tf (A) Tj /F2 10 Tf (A) Tj ET", context);
  ASSERT_EQ(parsed.objects.size(), 2u);
  EXPECT_EQ(
      Mut(As<TextObject>(parsed.objects[0]).state->text.font_dict).getKey("/BaseFont").getName(),
      "/Helvetica");
  EXPECT_EQ(
      Mut(As<TextObject>(parsed.objects[1]).state->text.font_dict).getKey("/BaseFont").getName(),
      "/Times-Roman");
}

TEST_F(ContentParserTest, VerticalWriting) {
  // Identity-V makes the Type0 font vertical. With DW 1000 and no vertical metrics the defaults
  // apply: the origin shifts by (-500, -880)/1000 × 10 = (-5, -8.8), and each glyph advances -10
  // in y.
  QPDFObjectHandle cid = Indirect(
      "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Test /CIDSystemInfo << /Registry "
      "(Adobe) /Ordering (Identity) /Supplement 0 >> /DW 1000 >>");
  QPDFObjectHandle font =
      Indirect("<< /Type /Font /Subtype /Type0 /BaseFont /Test /Encoding /Identity-V >>");
  font.replaceKey("/DescendantFonts", QPDFObjectHandle::newArray({cid}));
  AddResource("/Font", "/V", font);
  ParsedContent parsed = Parse("BT /V 10 Tf <00010002> Tj ET");
  ASSERT_EQ(parsed.objects.size(), 1u);
  const TextObject& text = As<TextObject>(parsed.objects[0]);
  ASSERT_EQ(text.chars.size(), 2u);
  EXPECT_EQ(text.chars[0].code, 1u);
  EXPECT_EQ(text.chars[1].code, 2u);
  // Default vertical metrics: position vector (500, 880), advance -1000.
  EXPECT_FLOAT_EQ(text.chars[0].origin.x, -5);
  EXPECT_FLOAT_EQ(text.chars[0].origin.y, -8.8f);
  EXPECT_FLOAT_EQ(text.chars[1].origin.y, -18.8f);

  // Character spacing adds to the (negative) vertical advance: -2 steps 2 further down.
  ParsedContent spaced = Parse("BT /V 10 Tf -2 Tc <00010002> Tj ET");
  const TextObject& spaced_text = As<TextObject>(spaced.objects[0]);
  ASSERT_EQ(spaced_text.chars.size(), 2u);
  EXPECT_FLOAT_EQ(spaced_text.chars[1].origin.y, -20.8f);
}

TEST_F(ContentParserTest, ImagesAndInlineImages) {
  AddResource("/XObject", "/Im0",
              Stream("<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace "
                     "/DeviceGray /BitsPerComponent 8 >>",
                     "x"));
  // Four images follow: an XObject under a 20×10 CTM at (5, 5), a 2×2 grey inline image whose 4
  // bytes include "EI", a filtered inline image whose size is unknown until EI, and an image mask.
  // The literal is split after \x01 so the hex escape stops there instead of taking the E.
  // Abbreviated keys and values are expanded (/W, /CS /G, /AHx), and /Subtype /Image is added.
  // Filtered data is kept raw, without the newline before EI.
  ParsedContent parsed = Parse(
      "q 20 0 0 10 5 5 cm /Im0 Do Q "
      "BI /W 2 /H 2 /CS /G /BPC 8 ID \x01"
      "EI\xff EI "
      "BI /W 4 /H 1 /CS /RGB /BPC 8 /F /AHx ID 0a0b0c>\nEI "
      "BI /IM true /W 8 /H 1 /D [1 0] /F [/AHx] ID ff> EI 0 0 1 1 re f");
  ASSERT_EQ(parsed.objects.size(), 5u);
  const ImageObject& image = As<ImageObject>(parsed.objects[0]);
  EXPECT_TRUE(Mut(image.image).isStream());
  EXPECT_EQ(image.inline_data, nullptr);
  ExpectRect(image.bounds, 5, 5, 25, 15);

  const ImageObject& known = As<ImageObject>(parsed.objects[1]);
  ASSERT_NE(known.inline_data, nullptr);
  // The data is found by its size even though it contains "EI".
  EXPECT_EQ(*known.inline_data, std::string("\x01"
                                            "EI\xff"));
  EXPECT_EQ(Mut(known.image).getKey("/Width").getIntValue(), 2);
  EXPECT_EQ(Mut(known.image).getKey("/ColorSpace").getName(), "/DeviceGray");
  EXPECT_EQ(Mut(known.image).getKey("/BitsPerComponent").getIntValue(), 8);
  EXPECT_EQ(Mut(known.image).getKey("/Subtype").getName(), "/Image");

  const ImageObject& filtered = As<ImageObject>(parsed.objects[2]);
  EXPECT_EQ(*filtered.inline_data, "0a0b0c>");
  EXPECT_EQ(Mut(filtered.image).getKey("/Filter").getName(), "/ASCIIHexDecode");
  EXPECT_EQ(Mut(filtered.image).getKey("/ColorSpace").getName(), "/DeviceRGB");

  const ImageObject& mask = As<ImageObject>(parsed.objects[3]);
  EXPECT_TRUE(Mut(mask.image).getKey("/ImageMask").getBoolValue());
  EXPECT_EQ(Mut(mask.image).getKey("/Filter").getArrayItem(0).getName(), "/ASCIIHexDecode");
  EXPECT_EQ(Mut(mask.image).getKey("/Decode").getArrayNItems(), 2);
}

TEST_F(ContentParserTest, InlineImageWithoutEndSkipsTheRestOfItsStream) {
  // The 10×10 image needs 100 bytes but has 2 and no EI. The rest of that stream is skipped, and
  // the next stream is still parsed.
  ParsedContent parsed =
      ParseStreams({"0 0 1 1 re f BI /W 10 /H 10 /BPC 8 /CS /G ID \x01\x02", "0 0 2 2 re f"});
  ASSERT_EQ(parsed.objects.size(), 2u);
  EXPECT_EQ(parsed.objects[1]->type(), PageObject::Type::kPath);
}

TEST_F(ContentParserTest, FormXObjects) {
  // The form's matrix is composed with the CTM: the translation 10 plus the outer 100 gives e =
  // 110. The first child's 0..5 rectangle maps to 110..120. The BBox 0..10 maps to 110..130, which
  // bounds the clip, the second child's 0..20 fill and the form itself. /Half's alpha of 0.3
  // belongs to the form object, while the form's GS0 sets 0.5 for the second child only.
  QPDFObjectHandle form = Stream(
      "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Matrix [2 0 0 2 10 10] "
      "/Group << /S /Transparency >> >>",
      "0 0 5 5 re f /GS0 gs 0 0 20 20 re f");
  form.getDict().replaceKey("/Resources",
                            QPDFObjectHandle::parse("<< /ExtGState << /GS0 << /ca 0.5 >> >> >>"));
  AddResource("/XObject", "/Fm0", form);
  AddResource("/ExtGState", "/Half", QPDFObjectHandle::parse("<< /CA 0.3 /ca 0.3 >>"));
  ParsedContent parsed = Parse("/Half gs 1 0 0 1 100 0 cm /Fm0 Do 0 0 1 1 re f");
  ASSERT_EQ(parsed.objects.size(), 2u);
  ASSERT_EQ(parsed.objects[0]->type(), PageObject::Type::kForm);
  const FormObject& f = As<FormObject>(parsed.objects[0]);
  EXPECT_TRUE(Mut(f.group).isDictionary());
  EXPECT_FLOAT_EQ(f.matrix.a, 2);
  EXPECT_FLOAT_EQ(f.matrix.e, 110);
  EXPECT_FLOAT_EQ(f.state->fill_alpha, 0.3f);
  ASSERT_EQ(f.objects.size(), 2u);
  const PageObject& child = *f.objects[0];
  EXPECT_FLOAT_EQ(child.state->ctm.e, 110);
  // Inside a transparency group the group's alpha is not applied again.
  EXPECT_FLOAT_EQ(child.state->fill_alpha, 1);
  EXPECT_FLOAT_EQ(f.objects[1]->state->fill_alpha, 0.5);
  ExpectRect(child.bounds, 110, 10, 120, 20);
  ASSERT_NE(child.state->clip, nullptr);
  ExpectRect(child.state->clip->bounds, 110, 10, 130, 30);
  // The form's bounds: its children, clipped to the BBox.
  ExpectRect(f.bounds, 110, 10, 130, 30);
  // The form's resources do not leak out.
  EXPECT_FLOAT_EQ(parsed.objects[1]->state->fill_alpha, 0.3f);
}

TEST_F(ContentParserTest, DanglingClipAtFormEndClipsWithTheCallersNextPath) {
  // The form's trailing W* has no painting operator. It carries out and is completed by the
  // caller's next path: "10 10 20 20 re f" paints unclipped and then clips even-odd to 10..30,
  // which the last fill gets.
  AddResource("/XObject", "/Fm0",
              Stream("<< /Subtype /Form /BBox [0 0 100 100] >>", "0 0 5 5 re f W*"));
  ParsedContent parsed = Parse("/Fm0 Do 10 10 20 20 re f 0 0 50 50 re f");
  ASSERT_EQ(parsed.objects.size(), 3u);
  EXPECT_EQ(parsed.objects[1]->state->clip, nullptr);
  const ClipNode* clip = parsed.objects[2]->state->clip.get();
  ASSERT_NE(clip, nullptr);
  ExpectRect(clip->bounds, 10, 10, 30, 30);
  EXPECT_EQ(clip->rule, geom::FillRule::kEvenOdd);
}

TEST_F(ContentParserTest, FormsWithoutResourcesUseTheParents) {
  // A form without /Resources looks up /GS0 in its parent's resources.
  AddResource("/ExtGState", "/GS0", QPDFObjectHandle::parse("<< /LW 7 >>"));
  AddResource("/XObject", "/Fm0",
              Stream("<< /Subtype /Form /BBox [0 0 10 10] >>", "/GS0 gs 0 0 1 1 re S"));
  ParsedContent parsed = Parse("/Fm0 Do");
  ASSERT_EQ(parsed.objects.size(), 1u);
  ASSERT_EQ(As<FormObject>(parsed.objects[0]).objects.size(), 1u);
  EXPECT_FLOAT_EQ(As<FormObject>(parsed.objects[0]).objects[0]->state->line.width, 7);
}

// Counts form objects at every level and reports the deepest nesting, where a form with no forms
// inside it has depth 1.
size_t CountForms(const PageObjectList& objects, int* depth) {
  size_t n = 0;
  int deepest = 0;
  for (const auto& object : objects) {
    if (object->type() != PageObject::Type::kForm) continue;
    ++n;
    int d = 0;
    n += CountForms(static_cast<const FormObject&>(*object).objects, &d);
    deepest = std::max(deepest, d + 1);
  }
  *depth = deepest;
  return n;
}

// A form is not drawn again while it is already being drawn. Self's own /Self Do adds nothing, and
// A→B stops at B's two /A Do. That leaves Self, A and B (3 forms), with A holding B as the deepest
// nesting (2).
TEST_F(ContentParserTest, RecursiveFormsStop) {
  // A form drawing itself, and two forms drawing each other.
  QPDFObjectHandle self = Stream("<< /Subtype /Form /BBox [0 0 1 1] >>", "/Self Do 0 0 1 1 re f");
  QPDFObjectHandle a = Stream("<< /Subtype /Form /BBox [0 0 1 1] >>", "/B Do");
  QPDFObjectHandle b = Stream("<< /Subtype /Form /BBox [0 0 1 1] >>", "/A Do /A Do");
  QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
  xobjects.replaceKey("/Self", self);
  xobjects.replaceKey("/A", a);
  xobjects.replaceKey("/B", b);
  QPDFObjectHandle shared = QPDFObjectHandle::newDictionary();
  shared.replaceKey("/XObject", xobjects);
  for (QPDFObjectHandle form : {self, a, b}) form.getDict().replaceKey("/Resources", shared);
  resources_ = shared;
  ParsedContent parsed = Parse("/Self Do /A Do");
  int depth = 0;
  EXPECT_EQ(CountForms(parsed.objects, &depth), 3u);
  EXPECT_EQ(depth, 2);
}

TEST_F(ContentParserTest, DeepAndFanningFormsAreBounded) {
  // A chain of distinct forms deeper than the nesting limit.
  QPDFObjectHandle shared = QPDFObjectHandle::newDictionary();
  shared.replaceKey("/XObject", QPDFObjectHandle::newDictionary());
  // Form X59 calls X60, which does not exist. The chain is cut at kMaxContentNesting, so the depth
  // equals the limit.
  for (int i = 0; i < 60; ++i) {
    QPDFObjectHandle form =
        Stream("<< /Subtype /Form /BBox [0 0 1 1] >>", "/X" + std::to_string(i + 1) + " Do");
    form.getDict().replaceKey("/Resources", shared);
    shared.getKey("/XObject").replaceKey("/X" + std::to_string(i), form);
  }
  resources_ = shared;
  int depth = 0;
  CountForms(Parse("/X0 Do").objects, &depth);
  EXPECT_EQ(depth, kMaxContentNesting);

  // Each form draws the next ten times: far too many draws to make them all.
  QPDFObjectHandle fan = QPDFObjectHandle::newDictionary();
  fan.replaceKey("/XObject", QPDFObjectHandle::newDictionary());
  // Twelve levels of ten draws each would make 10^12 forms; the count must pass 1000 but stay
  // within a total cap of 65536.
  for (int i = 0; i < 12; ++i) {
    std::string content;
    for (int k = 0; k < 10; ++k) content += "/Y" + std::to_string(i + 1) + " Do ";
    QPDFObjectHandle form = Stream("<< /Subtype /Form /BBox [0 0 1 1] >>", content);
    form.getDict().replaceKey("/Resources", fan);
    fan.getKey("/XObject").replaceKey("/Y" + std::to_string(i), form);
  }
  resources_ = fan;
  const size_t forms = CountForms(Parse("/Y0 Do").objects, &depth);
  EXPECT_GT(forms, 1000u);
  EXPECT_LE(forms, 1u << 16);
}

TEST_F(ContentParserTest, ShadingsPaintTheClipOrTheArea) {
  // With no clip, sh bounds the whole area 612×792; after the 10..30 clip both shadings are
  // bounded by the clip, even though Sh1's own BBox of 0..50 is larger. A missing shading (/Nope)
  // makes no object.
  AddResource("/Shading", "/Sh0",
              QPDFObjectHandle::parse("<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 "
                                      "0] /Function << >> >>"));
  AddResource("/Shading", "/Sh1",
              QPDFObjectHandle::parse("<< /ShadingType 2 /BBox [0 0 50 50] >>"));
  ParsedContent parsed = Parse("/Sh0 sh 10 10 20 20 re W n /Sh0 sh /Sh1 sh /Nope sh");
  ASSERT_EQ(parsed.objects.size(), 3u);
  ASSERT_EQ(parsed.objects[0]->type(), PageObject::Type::kShading);
  EXPECT_TRUE(Mut(As<ShadingObject>(parsed.objects[0]).shading).isDictionary());
  ExpectRect(parsed.objects[0]->bounds, 0, 0, 612, 792);
  ExpectRect(parsed.objects[1]->bounds, 10, 10, 30, 30);
  ExpectRect(parsed.objects[2]->bounds, 10, 10, 30, 30);
}

TEST_F(ContentParserTest, MarkedContent) {
  QPDFObjectHandle ocg = Indirect("<< /Type /OCG /Name (Layer) >>");
  AddResource("/Properties", "/MC0", ocg);
  // The leading and trailing stray EMCs are ignored. /MC0 resolves through /Properties to the OCG,
  // and the inline dictionary gives Span's properties. The first fill is in Span inside OC, the
  // second in OC, and the third in nothing. Tags are stored without the slash.
  ParsedContent parsed = Parse(
      "EMC /OC /MC0 BDC /Span << /ActualText (x) >> BDC 0 0 1 1 re f EMC 0 0 1 1 re f EMC "
      "/Artifact BMC EMC EMC 0 0 1 1 re f");
  ASSERT_EQ(parsed.objects.size(), 3u);
  const MarkedContent* inner = parsed.objects[0]->marked.get();
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->tag, "Span");
  EXPECT_EQ(Mut(inner->properties).getKey("/ActualText").getUTF8Value(), "x");
  ASSERT_NE(inner->parent, nullptr);
  EXPECT_EQ(inner->parent->tag, "OC");
  EXPECT_EQ(Mut(inner->parent->properties).getObjGen(), ocg.getObjGen());
  EXPECT_EQ(parsed.objects[1]->marked->tag, "OC");
  EXPECT_EQ(parsed.objects[2]->marked, nullptr);
}

TEST_F(ContentParserTest, FormsInheritTheMarkedContentTheyAreDrawnIn) {
  // EMCs inside the form cannot close the P opened by the caller, so the form's fill stays under
  // P.
  AddResource("/XObject", "/Fm0",
              Stream("<< /Subtype /Form /BBox [0 0 1 1] >>", "EMC EMC 0 0 1 1 re f"));
  ParsedContent parsed = Parse("/P BMC /Fm0 Do EMC");
  ASSERT_EQ(parsed.objects.size(), 1u);
  const FormObject& form = As<FormObject>(parsed.objects[0]);
  ASSERT_EQ(form.objects.size(), 1u);
  ASSERT_NE(form.objects[0]->marked, nullptr);
  EXPECT_EQ(form.objects[0]->marked->tag, "P");
}

TEST_F(ContentParserTest, Type3GlyphProcedures) {
  // d0 makes a coloured glyph that honours colour operators. d1's last four numbers give the glyph
  // box 0, -10, 500, 700, and the glyph is shape-only: rg and g are ignored, and the fill stays
  // the blue set in the context.
  ParsedContent colored = Parse("500 0 d0 1 0 0 rg 0 0 10 10 re f");
  EXPECT_EQ(colored.glyph, ParsedContent::GlyphKind::kColored);
  EXPECT_FLOAT_EQ(colored.glyph_width, 500);
  EXPECT_EQ(colored.objects[0]->state->fill.space->family(), color::Family::kDeviceRGB);

  ContentContext context;
  context.initial.fill.space = color::DeviceRGB();
  context.initial.fill.components = {0, 0, 1};
  ParsedContent shape = ParseContentBytes(
      *document_, "600 0 0 -10 500 700 d1 1 0 0 rg 0.5 g 0 0 10 10 re f", context);
  EXPECT_EQ(shape.glyph, ParsedContent::GlyphKind::kShapeOnly);
  EXPECT_FLOAT_EQ(shape.glyph_width, 600);
  ExpectRect(shape.glyph_bbox, 0, -10, 500, 700);
  // Colour operators are ignored: the glyph paints in the text's colour.
  EXPECT_EQ(shape.objects[0]->state->fill.components, (std::vector<float>{0, 0, 1}));
}

TEST_F(ContentParserTest, CompatibilitySectionsAndUnknownOperators) {
  // Unknown operators between BX and EX are skipped without losing the fill that follows; MP and
  // DP make no objects.
  ParsedContent parsed = Parse("BX 1 2 3 foo /X bar EX 0 0 1 1 re f MP /Tag /P DP");
  ASSERT_EQ(parsed.objects.size(), 1u);
}

TEST_F(ContentParserTest, GarbageSkipsTheRestOfItsStreamOnly) {
  // The control bytes end that stream's parsing, so its second rectangle is lost; the next stream
  // gives the 0..3 rectangle.
  ParsedContent parsed = ParseStreams({"0 0 1 1 re f \x01\x02\x03 0 0 2 2 re f", "0 0 3 3 re f"});
  ASSERT_EQ(parsed.objects.size(), 2u);
  ExpectRect(parsed.objects[1]->bounds, 0, 0, 3, 3);
}

TEST_F(ContentParserTest, StateCarriesAcrossStreams) {
  // The q in one stream pairs with the Q in the next, and the first stream's CTM still applies at
  // the start of the second.
  ParsedContent parsed = ParseStreams({"q 1 0 0 rg 2 0 0 2 0 0 cm", "0 0 1 1 re f Q 0 0 1 1 re f"});
  ASSERT_EQ(parsed.objects.size(), 2u);
  EXPECT_FLOAT_EQ(parsed.objects[0]->state->ctm.a, 2);
  EXPECT_TRUE(parsed.objects[1]->state->ctm.IsIdentity());
}

TEST_F(ContentParserTest, ManyOperandsAndHugeStringsStayBounded) {
  std::string content;
  // 20000 stray numbers and a 1 MiB string for the unknown `pop` must not prevent either
  // rectangle.
  for (int i = 0; i < 20000; ++i) content += "1 ";
  content += "0 0 1 1 re f (" + std::string(1 << 20, 'a') + ") pop 0 0 2 2 re f";
  ParsedContent parsed = Parse(content);
  ASSERT_EQ(parsed.objects.size(), 2u);
}

TEST_F(ContentParserTest, TruncatedCompressedStreamKeepsWhatDecodes) {
  std::string content;
  // The x values vary, so the compressed data is long enough that its first half still decodes
  // into many complete lines.
  for (int i = 0; i < 2000; ++i) content += std::to_string(i * 7919 % 10007) + " 0 1 1 re f\n";
  std::string compressed;
  {
    QPDFObjectHandle plain = QPDFObjectHandle::newStream(qpdf_, content);
    Pl_Buffer sink("sink");
    // qpdf_ef_compress produces flate data, which is then cut in half and labelled /FlateDecode by
    // hand.
    plain.pipeStreamData(&sink, qpdf_ef_compress, qpdf_dl_none);
    std::unique_ptr<Buffer> data(sink.getBuffer());
    compressed.assign(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
  }
  QPDFObjectHandle truncated =
      QPDFObjectHandle::newStream(qpdf_, compressed.substr(0, compressed.size() / 2));
  truncated.getDict().replaceKey("/Filter", QPDFObjectHandle::newName("/FlateDecode"));
  // Whatever inflates before the cut is parsed: more than 100 rectangles but fewer than all 2000.
  ParsedContent parsed = ParseContent(*document_, truncated, ContentContext());
  EXPECT_GT(parsed.objects.size(), 100u);
  EXPECT_LT(parsed.objects.size(), 2000u);
}

}  // namespace
}  // namespace engine::page
