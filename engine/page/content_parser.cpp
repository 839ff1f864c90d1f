// The content stream interpreter: runs the operators of the PDF standard's content
// streams over a graphics state and emits page objects.
#include "engine/page/content_parser.h"

#include <qpdf/QPDFObjGen.hh>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/color/color_space.h"
#include "engine/font/font.h"
#include "engine/geom/clamp_to_int.h"
#include "engine/page/content_lexer.h"
#include "engine/page/ext_gstate.h"
#include "engine/page/inline_image.h"
#include "engine/page/object_geometry.h"
#include "engine/page/operand.h"
#include "engine/page/stream_data.h"

namespace engine::page {
namespace {

// Saved graphics states (q) kept at once; deeper saves are counted and their Q ignored.
constexpr size_t kMaxStateDepth = 1024;
// Nested marked-content sequences kept at once.
constexpr int kMaxMarkedDepth = 1024;
// Operands waiting for an operator; more than this is garbage and is dropped.
constexpr size_t kMaxOperands = 1024;
// Points of one path under construction; further construction operators are ignored.
constexpr size_t kMaxPathPoints = 1 << 20;
// Path points one parse may keep (paths and clips together).
constexpr size_t kMaxTotalPathPoints = size_t{1} << 24;
// Text characters one parse may keep.
constexpr size_t kMaxTotalChars = size_t{1} << 22;
// Page objects one parse may emit, forms' children included.
constexpr size_t kMaxObjects = 1 << 20;
// Content bytes one parse may interpret, every use of every form included.
constexpr size_t kMaxContentBytes = size_t{1} << 28;
// Form XObjects one parse may draw (each use counts); bounds fan-out of nested forms.
constexpr int kMaxFormDraws = 1 << 16;
// Streams of a page's Contents array that are read.
constexpr int kMaxContentStreams = 1 << 14;

// The font used for text shown without a usable Tf, kept per document.
struct FallbackFont : doc::DocumentCache {
  // The Helvetica font dictionary built on the first fallback; every text state that falls back
  // stores this same handle as its font_dict.
  QPDFObjectHandle dict;
  // Stays null until a fallback load succeeds, so a failed load is tried again by later text.
  std::shared_ptr<const font::Font> font;
};

// Shared by a content and every form it draws.
struct ParseSession {
  // Every interpreter of one parse, forms included, counts down the same budgets, so a deep or
  // wide form tree cannot multiply the limits.
  explicit ParseSession(doc::Document& d) : document(d) {}
  doc::Document& document;
  size_t objects_left = kMaxObjects;
  size_t points_left = kMaxTotalPathPoints;
  size_t chars_left = kMaxTotalChars;
  size_t bytes_left = kMaxContentBytes;
  int form_draws_left = kMaxFormDraws;
  // Forms being parsed right now, for cycle detection.
  std::set<QPDFObjGen> active_forms;
  // Decoded form streams, each decoded once per parse.
  std::map<QPDFObjGen, std::shared_ptr<const std::string>> form_data;
};

// Packs an operator of one to three bytes into an integer, first byte lowest, so Execute can
// switch on it. For example, "cm" gives 0x63 | 0x6D << 8 = 0x6D63. Four or more bytes give 0,
// which matches no case label, and Execute also drops such keywords before calling.
constexpr uint32_t OpKey(const char* s) {
  uint32_t key = 0;
  for (int i = 0; s[i] != '\0'; ++i) {
    if (i == 3) return 0;
    key |= static_cast<uint32_t>(static_cast<unsigned char>(s[i])) << (8 * i);
  }
  return key;
}

// Looks up category, then "/" + name. A missing or non-dictionary level gives an uninitialized
// handle, which Lookup treats like a missing entry.
QPDFObjectHandle Resource(QPDFObjectHandle resources, const char* category,
                          const std::string& name) {
  if (!resources.isDictionary()) return QPDFObjectHandle();
  QPDFObjectHandle group = resources.getKey(category);
  if (!group.isDictionary()) return QPDFObjectHandle();
  return group.getKey("/" + name);
}

// The rectangle as a closed path through `m` (exact under rotation, unlike its bounds).
geom::Path RectPath(const geom::Rect& r, const geom::Matrix& m) {
  // Transforms point by point, so a rotated form bbox stays a rotated rectangle instead of growing
  // to its axis-aligned bounds.
  geom::Path path;
  path.AppendRect(r.left, r.bottom, r.Width(), r.Height());
  path.Transform(m);
  return path;
}

// Only a /Group whose /S is the name /Transparency counts. Any other group is drawn as if absent
// and keeps the parent's alpha, blend mode and soft mask.
bool IsTransparencyGroup(QPDFObjectHandle group) {
  return group.isDictionary() && group.getKey("/S").isName() &&
         group.getKey("/S").getName() == "/Transparency";
}

// Operand tokens pile up in operands_ until a keyword arrives. Execute reads them from the end, so
// extra leading operands are ignored. Page objects go to out_, and each form gets a child
// Interpreter that shares the same ParseSession.
class Interpreter {
 public:
  // Copies the initial state, so changes made here never reach the caller's ContentContext. result
  // may be null, as for forms, and then d0 and d1 record nothing.
  Interpreter(ParseSession& session, const ContentContext& context, PageObjectList* out,
              ParsedContent* result)
      : session_(session),
        resources_(context.resources),
        fallback_resources_(context.fallback_resources),
        area_(context.area),
        nesting_(context.nesting),
        gs_(context.initial),
        out_(out),
        result_(result) {}

  // DrawForm sets this so that a form's objects sit inside the marked-content sequence open at its
  // Do. The child's own depth still starts at 0, so an EMC inside the form cannot pop the parent's
  // sequence.
  void set_marked(std::shared_ptr<const MarkedContent> marked) { marked_ = std::move(marked); }

  // Interprets one content stream; the graphics state carries over to the next.
  void Run(std::string_view bytes);

  // A W or W* left without its path-painting operator at the end of the content.
  bool clip_pending() const { return clip_pending_; }
  // Meaningful only while clip_pending() is true; it holds the rule of the last W or W*.
  geom::FillRule clip_rule() const { return clip_rule_; }

 private:
  using Token = ContentLexer::Token;

  // Copy-on-write: each change goes through here and drops the shared snapshot, so objects already
  // emitted keep the state they were drawn with.
  GraphicsState& Mutable() {
    snapshot_.reset();
    return gs_;
  }
  // Emitted objects share one immutable copy until the next change. Ten fills in a row with no
  // state operator between them allocate one copy, not ten.
  std::shared_ptr<const GraphicsState> Snapshot() {
    if (!snapshot_) snapshot_ = std::make_shared<const GraphicsState>(gs_);
    return snapshot_;
  }

  // The last `n` operands, or null when there are fewer.
  const Operand* Args(size_t n) const {
    // Takes operands from the end: with count_ = 5 and n = 2 the result points at operands 3 and
    // 4.
    return count_ >= n ? operands_.data() + (count_ - n) : nullptr;
  }
  // The last `n` operands as numbers; false when there are fewer or one is not a number.
  bool Numbers(size_t n, float* out) const {
    // out must hold n floats; the callers' v[6] covers the largest n used. Values may be written
    // before a non-number is met, but callers ignore out when this returns false.
    const Operand* args = Args(n);
    if (!args) return false;
    for (size_t i = 0; i < n; ++i) {
      if (!args[i].IsNumber()) return false;
      out[i] = args[i].AsFloat();
    }
    return true;
  }
  const Operand* NameArg() const {
    const Operand* arg = Args(1);
    return arg && arg->IsName() ? arg : nullptr;
  }

  void Execute(ContentLexer& lexer);
  void Emit(std::unique_ptr<PageObject> object);

  void Save();
  void Restore();
  void Paint(bool fill, geom::FillRule rule, bool stroke);
  void AddClip(geom::Path page_path, geom::FillRule rule);
  // Construction operators stop once the current path reaches its own cap or the parse's remaining
  // point budget, whichever is smaller. Points are charged only when Paint keeps the path.
  bool CanExtendPath() const {
    return path_.points().size() < std::min(kMaxPathPoints, session_.points_left);
  }
  // Charges the points of a path that is kept against the parse's budget.
  void ChargePoints(size_t n) { session_.points_left -= std::min(n, session_.points_left); }

  void MoveText(float tx, float ty);
  // Moves down by the leading: after "14 TL", T* translates the line matrix by (0, -14).
  void NextLine() { MoveText(0, -gs_.text.leading); }
  void SetFont();
  void ShowText(const Operand* items, size_t n);

  void SetColorSpace(bool fill);
  void SetColor(bool fill);
  // g/rg/k and G/RG/K: `n` components in the device space of that many, or in the default
  // space the resources give for it.
  void SetDeviceColor(bool fill, size_t n);

  void DoXObject();
  void DrawImage(QPDFObjectHandle image, std::shared_ptr<const std::string> inline_data);
  void DrawForm(QPDFObjectHandle form);
  void PaintShading();
  void BeginMarked(bool with_properties);
  void EndMarked();
  void InlineImage(ContentLexer& lexer);

  // The named resource of `category` in resources_, else in fallback_resources_.
  QPDFObjectHandle Lookup(const char* category, const std::string& name) {
    QPDFObjectHandle found = Resource(resources_, category, name);
    return found.isInitialized() && !found.isNull() ? found
                                                    : Resource(fallback_resources_, category, name);
  }

  ParseSession& session_;
  QPDFObjectHandle resources_;
  QPDFObjectHandle fallback_resources_;
  // The spaces g, rg and k set under resources_, resolved on first use.
  std::shared_ptr<const color::ColorSpace> device_spaces_[3];
  // The region sh paints when no clip is set.
  geom::Rect area_;
  // Depth of this content among nested forms; DrawForm refuses to go past kMaxContentNesting.
  int nesting_;

  GraphicsState gs_;
  // Null whenever gs_ has changed since the last Snapshot().
  std::shared_ptr<const GraphicsState> snapshot_;
  // Each q stores the state together with its snapshot, so after Q the restored state reuses that
  // snapshot instead of copying again.
  std::vector<std::pair<GraphicsState, std::shared_ptr<const GraphicsState>>> saved_;
  // Saves past kMaxStateDepth are only counted. The same number of Q are swallowed before saved_
  // is popped, so q/Q pairs stay matched.
  size_t skipped_saves_ = 0;

  // Holds points as the operators give them. Paint maps them through the CTM current at painting.
  geom::Path path_;
  bool clip_pending_ = false;
  geom::FillRule clip_rule_ = geom::FillRule::kNonZero;

  // Both are reset by BT. Td, TD, T* and Tm set the line matrix and copy it to the text matrix,
  // while showing text advances only the text matrix.
  geom::Matrix text_matrix_;
  geom::Matrix line_matrix_;
  // Glyph outlines of render modes 4 to 7, gathered across one BT…ET, each placed by its
  // character's CharMatrix. ET turns them into one clip.
  geom::Path text_clip_;
  bool text_clip_used_ = false;

  std::shared_ptr<const MarkedContent> marked_;
  // marked_depth_ counts sequences actually pushed. marked_skipped_ counts BMC/BDC that were
  // refused, so their EMC pops nothing.
  int marked_depth_ = 0;
  int marked_skipped_ = 0;

  // Colour operators are ignored after d1 (the glyph is a shape painted in the text colour).
  bool shape_only_ = false;

  // Grows to the largest count ever held and reuses its slots. Only the first count_ entries are
  // live; later entries hold stale values.
  std::vector<Operand> operands_;
  size_t count_ = 0;

  PageObjectList* out_;
  ParsedContent* result_;
};

void Interpreter::Run(std::string_view bytes) {
  // Cuts the stream to the parse's remaining bytes and charges them up front, so the budget is
  // spent even if the stream stops early.
  if (bytes.size() > session_.bytes_left) bytes = bytes.substr(0, session_.bytes_left);
  session_.bytes_left -= bytes.size();
  ContentLexer lexer(bytes);
  try {
    for (;;) {
      // The loop ends at end of data, at a byte that starts no token, or once the object budget is
      // used up.
      if (session_.objects_left == 0) return;
      const Token token = lexer.Next();
      if (token == Token::kEnd) return;
      if (token == Token::kError) break;
      if (token == Token::kKeyword) {
        Execute(lexer);
        // Operands belong to one operator only; clearing them here keeps leftovers from reaching
        // the next operator.
        count_ = 0;
        continue;
      }
      // More than kMaxOperands without an operator: all pending operands are dropped, so the next
      // operator sees only what follows.
      if (count_ == kMaxOperands) count_ = 0;
      // The vector grows by one only when count_ reaches its size; otherwise an old slot is
      // overwritten.
      if (operands_.size() <= count_) operands_.emplace_back();
      // An operand that ReadOperand rejects is not counted, and the next operand overwrites its
      // slot.
      if (ReadOperand(lexer, token, &operands_[count_])) ++count_;
    }
  } catch (...) {
    // The rest of this stream is skipped; the state goes on with the next stream.
  }
  // Resets after an exception or kError too, so the next stream starts with no operands. The
  // current path and a pending W are kept and carry into the next stream.
  count_ = 0;
}

void Interpreter::Emit(std::unique_ptr<PageObject> object) {
  // Drops objects past the budget silently. Each kept object gets the current state snapshot and
  // the innermost marked-content sequence.
  if (session_.objects_left == 0) return;
  --session_.objects_left;
  object->state = Snapshot();
  object->marked = marked_;
  out_->push_back(std::move(object));
}

void Interpreter::Execute(ContentLexer& lexer) {
  const std::string& keyword = lexer.text();
  // Longer keywords match no operator handled here and return before OpKey, which would give them
  // 0.
  if (keyword.size() > 3) return;
  float v[6];
  switch (OpKey(keyword.c_str())) {
    // Graphics state.
    case OpKey("q"):
      Save();
      break;
    case OpKey("Q"):
      Restore();
      break;
    case OpKey("cm"):
      if (Numbers(6, v)) {
        // Pre-multiplies: the new CTM is the operand matrix followed by the old CTM, so "2 0 0 2 0
        // 0 cm" doubles all later coordinates.
        Mutable().ctm = geom::Matrix(v[0], v[1], v[2], v[3], v[4], v[5]).Then(gs_.ctm);
      }
      break;
    case OpKey("w"):
      // Takes a negative width by its magnitude.
      if (Numbers(1, v)) Mutable().line.width = std::fabs(v[0]);
      break;
    case OpKey("J"):
      if (Numbers(1, v)) Mutable().line.cap = geom::ClampToInt(v[0], 0, 2);
      break;
    case OpKey("j"):
      if (Numbers(1, v)) Mutable().line.join = geom::ClampToInt(v[0], 0, 2);
      break;
    case OpKey("M"):
      // Ignores miter limits below 1 and keeps the old one.
      if (Numbers(1, v) && v[0] >= 1) Mutable().line.miter_limit = v[0];
      break;
    case OpKey("d"):
      // Builds the dash on a copy, so a failed ReadDash leaves the state and its snapshot
      // untouched.
      if (const Operand* args = Args(2); args && args[0].IsArray() && args[1].IsNumber()) {
        LineState line = gs_.line;
        if (ReadDash(args[0].ToObject(), args[1].ToObject(), &line)) Mutable().line = line;
      }
      break;
    case OpKey("ri"):
      if (const Operand* name = NameArg()) Mutable().rendering_intent = RenderingIntent(name->text);
      break;
    case OpKey("i"):
      // Ignores a negative flatness.
      if (Numbers(1, v) && v[0] >= 0) Mutable().flatness = v[0];
      break;
    case OpKey("gs"):
      if (const Operand* name = NameArg()) {
        QPDFObjectHandle dict = Lookup("/ExtGState", name->text);
        // Applies only a dictionary found in resources_ or the fallback resources; an unknown name
        // changes nothing.
        if (dict.isDictionary()) ApplyExtGState(session_.document, dict, &Mutable());
      }
      break;

    // Path construction.
    case OpKey("m"):
      // m, l, c, v, y and re need numeric operands and room under CanExtendPath; otherwise they
      // are ignored.
      if (CanExtendPath() && Numbers(2, v)) path_.MoveTo({v[0], v[1]});
      break;
    case OpKey("l"):
      if (CanExtendPath() && Numbers(2, v)) path_.LineTo({v[0], v[1]});
      break;
    case OpKey("c"):
      if (CanExtendPath() && Numbers(6, v)) path_.CubicTo({v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]});
      break;
    case OpKey("v"):
      if (CanExtendPath() && Numbers(4, v)) {
        // For v, the first control point is the current point.
        path_.CubicTo(path_.CurrentPoint(), {v[0], v[1]}, {v[2], v[3]});
      }
      break;
    case OpKey("y"):
      // For y, the second control point equals the end point.
      if (CanExtendPath() && Numbers(4, v)) path_.CubicTo({v[0], v[1]}, {v[2], v[3]}, {v[2], v[3]});
      break;
    case OpKey("h"):
      // h closes the subpath even when the point budget is spent.
      path_.Close();
      break;
    case OpKey("re"):
      if (CanExtendPath() && Numbers(4, v)) path_.AppendRect(v[0], v[1], v[2], v[3]);
      break;

    // Path painting and clipping.
    case OpKey("S"):
      // S strokes the open path; s closes it first.
      Paint(false, geom::FillRule::kNonZero, true);
      break;
    case OpKey("s"):
      path_.Close();
      Paint(false, geom::FillRule::kNonZero, true);
      break;
    case OpKey("f"):
    case OpKey("F"):
      Paint(true, geom::FillRule::kNonZero, false);
      break;
    case OpKey("f*"):
      Paint(true, geom::FillRule::kEvenOdd, false);
      break;
    case OpKey("B"):
      Paint(true, geom::FillRule::kNonZero, true);
      break;
    case OpKey("B*"):
      Paint(true, geom::FillRule::kEvenOdd, true);
      break;
    case OpKey("b"):
      path_.Close();
      Paint(true, geom::FillRule::kNonZero, true);
      break;
    case OpKey("b*"):
      path_.Close();
      Paint(true, geom::FillRule::kEvenOdd, true);
      break;
    case OpKey("n"):
      // n paints nothing but still ends the path. With a pending W it installs the clip.
      Paint(false, geom::FillRule::kNonZero, false);
      break;
    case OpKey("W"):
      // W only marks the clip. Paint installs it after emitting its own object, so that paint is
      // not clipped by its own path.
      clip_pending_ = true;
      clip_rule_ = geom::FillRule::kNonZero;
      break;
    case OpKey("W*"):
      clip_pending_ = true;
      clip_rule_ = geom::FillRule::kEvenOdd;
      break;

    // Text objects, state and positioning.
    case OpKey("BT"):
      // Resets both matrices to identity and starts an empty text clip.
      text_matrix_ = line_matrix_ = geom::Matrix();
      text_clip_.Clear();
      text_clip_used_ = false;
      break;
    case OpKey("ET"):
      // Installs the text clip from modes 4 to 7 once, at ET, on the state current at ET.
      if (text_clip_used_) AddClip(std::move(text_clip_), geom::FillRule::kNonZero);
      text_clip_.Clear();
      text_clip_used_ = false;
      break;
    case OpKey("Tc"):
      if (Numbers(1, v)) Mutable().text.char_spacing = v[0];
      break;
    case OpKey("Tw"):
      if (Numbers(1, v)) Mutable().text.word_spacing = v[0];
      break;
    case OpKey("Tz"):
      // Tz is a percentage: 100 gives a scale of 1.
      if (Numbers(1, v)) Mutable().text.horizontal_scale = v[0] / 100;
      break;
    case OpKey("TL"):
      if (Numbers(1, v)) Mutable().text.leading = v[0];
      break;
    case OpKey("Tf"):
      SetFont();
      break;
    case OpKey("Tr"):
      if (Numbers(1, v)) Mutable().text.render_mode = geom::ClampToInt(v[0], 0, 7);
      break;
    case OpKey("Ts"):
      if (Numbers(1, v)) Mutable().text.rise = v[0];
      break;
    case OpKey("Td"):
      if (Numbers(2, v)) MoveText(v[0], v[1]);
      break;
    case OpKey("TD"):
      if (Numbers(2, v)) {
        // Also sets the leading to -ty, so "0 -14 TD" leaves a leading of 14 for later T*.
        Mutable().text.leading = -v[1];
        MoveText(v[0], v[1]);
      }
      break;
    case OpKey("Tm"):
      if (Numbers(6, v)) {
        // Tm replaces both matrices rather than concatenating.
        text_matrix_ = line_matrix_ = geom::Matrix(v[0], v[1], v[2], v[3], v[4], v[5]);
      }
      break;
    case OpKey("T*"):
      NextLine();
      break;

    // Text showing.
    case OpKey("Tj"):
      if (const Operand* s = Args(1); s && s->IsString()) ShowText(s, 1);
      break;
    case OpKey("TJ"):
      // Passes the array's items: numbers inside shift the position and strings are shown.
      if (const Operand* a = Args(1); a && a->IsArray()) ShowText(a->items.data(), a->items.size());
      break;
    case OpKey("'"):
      if (const Operand* s = Args(1); s && s->IsString()) {
        NextLine();
        ShowText(s, 1);
      }
      break;
    case OpKey("\""):
      if (const Operand* args = Args(3);
          args && args[0].IsNumber() && args[1].IsNumber() && args[2].IsString()) {
        // This Mutable() call has already dropped the snapshot, so the direct write to gs_ on the
        // next line does not reach objects already emitted.
        Mutable().text.word_spacing = args[0].AsFloat();
        gs_.text.char_spacing = args[1].AsFloat();
        NextLine();
        ShowText(&args[2], 1);
      }
      break;

    // Type 3 glyph procedures.
    case OpKey("d0"):
      // Records only for the top-level content; inside forms result_ is null.
      if (result_ && Numbers(2, v)) {
        result_->glyph = ParsedContent::GlyphKind::kColored;
        result_->glyph_width = v[0];
      }
      break;
    case OpKey("d1"):
      if (result_ && Numbers(6, v)) {
        result_->glyph = ParsedContent::GlyphKind::kShapeOnly;
        result_->glyph_width = v[0];
        // Takes the corners from operands 2 to 5 and normalizes them, so reversed corners still
        // give a positive extent.
        result_->glyph_bbox = geom::Rect{v[2], v[3], v[4], v[5]}.Normalized();
        // From here on this interpreter ignores every colour operator.
        shape_only_ = true;
      }
      break;

    // Colour.
    case OpKey("CS"):
      SetColorSpace(false);
      break;
    case OpKey("cs"):
      SetColorSpace(true);
      break;
    case OpKey("SC"):
    case OpKey("SCN"):
      SetColor(false);
      break;
    case OpKey("sc"):
    case OpKey("scn"):
      SetColor(true);
      break;
    case OpKey("G"):
      SetDeviceColor(false, 1);
      break;
    case OpKey("g"):
      SetDeviceColor(true, 1);
      break;
    case OpKey("RG"):
      SetDeviceColor(false, 3);
      break;
    case OpKey("rg"):
      SetDeviceColor(true, 3);
      break;
    case OpKey("K"):
      SetDeviceColor(false, 4);
      break;
    case OpKey("k"):
      SetDeviceColor(true, 4);
      break;

    // XObjects, inline images, shadings.
    case OpKey("Do"):
      DoXObject();
      break;
    case OpKey("BI"):
      InlineImage(lexer);
      break;
    case OpKey("sh"):
      PaintShading();
      break;

    // Marked content.
    case OpKey("BMC"):
      BeginMarked(false);
      break;
    case OpKey("BDC"):
      BeginMarked(true);
      break;
    case OpKey("EMC"):
      EndMarked();
      break;

    // MP, DP, BX, EX and unknown operators do nothing.
    default:
      break;
  }
}

void Interpreter::Save() {
  // Skipped saves are counted instead of stored, which caps memory at kMaxStateDepth copies.
  if (saved_.size() >= kMaxStateDepth) {
    ++skipped_saves_;
    return;
  }
  saved_.emplace_back(gs_, snapshot_);
}

void Interpreter::Restore() {
  // Skipped saves were the innermost q's, so they are unwound first. A Q with nothing saved is
  // ignored.
  if (skipped_saves_ > 0) {
    --skipped_saves_;
    return;
  }
  if (saved_.empty()) return;
  // The clip is part of gs_, so Q also removes any clip added since the matching q.
  gs_ = std::move(saved_.back().first);
  snapshot_ = std::move(saved_.back().second);
  saved_.pop_back();
}

void Interpreter::Paint(bool fill, geom::FillRule rule, bool stroke) {
  // Charges points only when a paint or clip keeps the path, so n without W charges nothing.
  if ((fill || stroke || clip_pending_) && !path_.IsEmpty()) ChargePoints(path_.points().size());
  if ((fill || stroke) && !path_.IsEmpty()) {
    auto object = std::make_unique<PathObject>();
    object->fill = fill;
    object->fill_rule = rule;
    object->stroke = stroke;
    object->bounds = path_.Bounds(gs_.ctm);
    if (stroke) {
      // Grows stroke bounds by half the line width scaled by the larger CTM scale. For example,
      // width 2 under a CTM scale of 3 adds 3 on every side.
      const float half = gs_.line.width * std::max(gs_.ctm.XScale(), gs_.ctm.YScale()) / 2;
      object->bounds = {object->bounds.left - half, object->bounds.bottom - half,
                        object->bounds.right + half, object->bounds.top + half};
    }
    // Copies are sized to the path; path_ keeps its buffers for the next path.
    object->path = path_;
    Emit(std::move(object));
  }
  if (clip_pending_ && !path_.IsEmpty()) {
    // Stores the clip in page space. It is added after the object above is emitted, so that object
    // keeps the old clip.
    geom::Path clip = path_;
    clip.Transform(gs_.ctm);
    AddClip(std::move(clip), clip_rule_);
  }
  clip_pending_ = false;
  // Clears the path even when nothing was painted.
  path_.Clear();
}

void Interpreter::AddClip(geom::Path page_path, geom::FillRule rule) {
  auto node = std::make_shared<ClipNode>();
  node->parent = gs_.clip;
  node->rule = rule;
  const geom::Rect bounds = page_path.Bounds();
  // Each node's bounds are its own bounds intersected with its parent's, so the innermost node's
  // bounds enclose the whole effective clip.
  node->bounds = node->parent ? node->parent->bounds.Intersect(bounds) : bounds;
  node->path = std::move(page_path);
  // Goes through Mutable so that objects emitted earlier keep their old clip.
  Mutable().clip = std::move(node);
}

void Interpreter::MoveText(float tx, float ty) {
  // Applies the translation before the line matrix, so tx and ty are in the current line's space:
  // "10 0 Td" after "2 0 0 2 0 0 Tm" moves 20 units.
  line_matrix_ = geom::Matrix(1, 0, 0, 1, tx, ty).Then(line_matrix_);
  text_matrix_ = line_matrix_;
}

void Interpreter::SetFont() {
  const Operand* args = Args(2);
  if (!args || !args[0].IsName() || !args[1].IsNumber()) return;
  TextState& text = Mutable().text;
  // Sets the size even when the font lookup fails. A missing font clears font, so ShowText then
  // uses the fallback.
  text.font_size = args[1].AsFloat();
  QPDFObjectHandle dict = Lookup("/Font", args[0].text);
  if (dict.isDictionary()) {
    text.font_dict = dict;
    text.font = font::LoadFont(session_.document, dict);
  } else {
    text.font_dict = QPDFObjectHandle();
    text.font.reset();
  }
}

void Interpreter::ShowText(const Operand* items, size_t n) {
  if (!gs_.text.font) {
    // Text without a usable font is positioned and drawn with a Helvetica substitute.
    FallbackFont& fallback = session_.document.cache<FallbackFont>();
    // Builds and loads the fallback once per document through the document cache. If loading
    // fails, the text is not drawn.
    if (!fallback.font) {
      fallback.dict =
          QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
      fallback.font = font::LoadFont(session_.document, fallback.dict);
    }
    if (!fallback.font) return;
    TextState& text = Mutable().text;
    text.font = fallback.font;
    text.font_dict = fallback.dict;
  }
  // Read after the fallback is installed, so ts.font is never null from here on.
  const TextState& ts = gs_.text;
  const font::Font& font = *ts.font;
  const float size = ts.font_size;
  const float scale = ts.horizontal_scale;
  const bool vertical = font.IsVertical();
  const float ascent = font.Ascent();
  const float descent = font.Descent();
  geom::Rect glyph_box = font.BBox();
  const bool use_bbox = !glyph_box.IsEmpty();

  auto object = std::make_unique<TextObject>();
  object->text_matrix = text_matrix_;
  // x and y collect the advance in text space, with size and horizontal scale applied, starting
  // from the text matrix at the call.
  float x = 0;
  float y = 0;
  geom::Rect box;
  bool have_box = false;
  for (size_t i = 0; i < n; ++i) {
    const Operand& item = items[i];
    if (item.IsNumber()) {
      // TJ numbers are thousandths of the font size and move against the writing direction. For
      // example, -250 at size 12 and scale 1 moves x by +3.
      const float shift = item.AsFloat() / 1000 * size;
      if (vertical) {
        y -= shift;
      } else {
        x -= shift * scale;
      }
      continue;
    }
    if (!item.IsString()) continue;
    const std::string_view bytes = item.text;
    size_t offset = 0;
    while (offset < bytes.size()) {
      const size_t before = offset;
      int length = 1;
      const uint32_t code = font.NextCode(bytes, &offset, &length);
      // Forces progress of at least one byte even if NextCode does not advance, so a bad code
      // cannot loop forever.
      if (offset <= before) offset = before + 1;
      // Adds word spacing only for a one-byte code 32, so multi-byte codes never get it.
      const float spacing = ts.char_spacing + (length == 1 && code == 32 ? ts.word_spacing : 0);
      // Once the character budget is used up, the rest of each string is skipped and x stops
      // advancing.
      if (session_.chars_left == 0) break;
      --session_.chars_left;
      TextObject::Char ch;
      ch.code = code;
      float advance_x = 0;
      if (vertical) {
        float w1y = -1000, vx = 0, vy = 880;
        font.VerticalMetrics(code, &w1y, &vx, &vy);
        // Offsets the vertical origin by the position vector (vx, vy). The values passed in are
        // -1000, 0 and 880 and are kept unless VerticalMetrics replaces them.
        ch.origin = {x - vx / 1000 * size * scale, y - vy / 1000 * size + ts.rise};
        // ty = w1y * Tfs + Tc + Tw (ISO 32000-1, 9.4.4): the advance w1y is negative.
        y += w1y / 1000 * size + spacing;
        advance_x = font.Width(code);
      } else {
        ch.origin = {x, ts.rise};
        advance_x = font.Width(code);
        // For example, width 500, size 10, Tc 1, no word spacing and scale 1 give x += 6.
        x += (advance_x / 1000 * size + spacing) * scale;
      }
      // Uses the font bbox when it is non-empty, otherwise the advance width across descent to
      // ascent, all in thousandths of text space.
      const float left = use_bbox ? glyph_box.left : 0;
      const float right = use_bbox ? glyph_box.right : advance_x;
      const float bottom = use_bbox ? glyph_box.bottom : descent;
      const float top = use_bbox ? glyph_box.top : ascent;
      const geom::Rect char_box =
          geom::Rect{ch.origin.x + left / 1000 * size * scale, ch.origin.y + bottom / 1000 * size,
                     ch.origin.x + right / 1000 * size * scale, ch.origin.y + top / 1000 * size}
              .Normalized();
      // Unions each character's box in text space, before the text matrix.
      box = have_box ? box.Union(char_box) : char_box;
      have_box = true;
      object->chars.push_back(ch);
    }
  }
  // Advances the text matrix by the whole run, even when no character was kept.
  text_matrix_ = geom::Matrix(1, 0, 0, 1, x, y).Then(text_matrix_);
  if (object->chars.empty()) return;
  // Maps the text-space box through the text matrix at the start of the run, then through the CTM.
  object->bounds = box.Transform(object->text_matrix.Then(gs_.ctm));
  // Render modes 4 to 7 add glyph outlines to the BT…ET clip. An outline that does not fit the
  // remaining point budget is skipped whole.
  if (ts.render_mode >= 4) {
    text_clip_used_ = true;
    object->state = Snapshot();
    for (size_t i = 0; i < object->chars.size(); ++i) {
      const geom::Path* outline = font.GlyphOutline(object->chars[i].code);
      if (!outline || outline->points().size() > session_.points_left) continue;
      ChargePoints(outline->points().size());
      text_clip_.Append(*outline, object->CharMatrix(i));
    }
  }
  Emit(std::move(object));
}

void Interpreter::SetColorSpace(bool fill) {
  const Operand* name = NameArg();
  // Resolves names only against resources_, not the fallback resources.
  if (!name || shape_only_) return;
  std::shared_ptr<const color::ColorSpace> space = color::ResolveColorSpace(
      session_.document, QPDFObjectHandle::newName("/" + name->text), resources_);
  if (!space) return;
  color::Color value;
  // Treats a negative component count as zero; the space's initial colour fills the components.
  value.components.assign(std::max(space->components(), 0), 0.0f);
  if (!value.components.empty()) space->InitialColor(value.components.data());
  value.space = std::move(space);
  (fill ? Mutable().fill : Mutable().stroke) = std::move(value);
}

void Interpreter::SetColor(bool fill) {
  // n comes from the current space, and the components are taken from the end of the operands.
  if (shape_only_ || count_ == 0) return;
  const color::Color& current = fill ? gs_.fill : gs_.stroke;
  const size_t n = static_cast<size_t>(std::max(current.space->components(), 0));
  color::Color value;
  value.space = current.space;
  size_t numbers = count_;
  // In a pattern space, a final name operand is the pattern, and the numbers before it are the
  // components of its underlying colour.
  if (current.space->family() == color::Family::kPattern) {
    const Operand& last = operands_[count_ - 1];
    if (last.IsName()) {
      value.pattern = Lookup("/Pattern", last.text);
      // Anything other than a dictionary or stream leaves the pattern empty.
      if (!value.pattern.isDictionary() && !value.pattern.isStream()) {
        value.pattern = QPDFObjectHandle();
      }
      --numbers;
    }
  }
  // With too few numbers, only a found pattern is applied, with no components; otherwise the
  // colour stays as it was.
  if (numbers < n) {
    // A pattern named without the components of its underlying space: an uncoloured pattern
    // then has no tint of its own.
    if (value.pattern.isInitialized() && !value.pattern.isNull()) {
      value.components.clear();
      (fill ? Mutable().fill : Mutable().stroke) = std::move(value);
    }
    return;
  }
  value.components.resize(n);
  for (size_t i = 0; i < n; ++i) {
    // Uses the last n operands before any pattern name. For example, "0.1 0.2 0.3 0.4 sc" in an
    // RGB space takes 0.2 0.3 0.4.
    const Operand& arg = operands_[numbers - n + i];
    // A non-number among them leaves the colour unchanged.
    if (!arg.IsNumber()) return;
    value.components[i] = arg.AsFloat();
  }
  (fill ? Mutable().fill : Mutable().stroke) = std::move(value);
}

void Interpreter::SetDeviceColor(bool fill, size_t n) {
  float v[4];
  if (shape_only_ || !Numbers(n, v)) return;
  // Indexed by component count: 1, 3 or 4.
  std::shared_ptr<const color::ColorSpace>& space = device_spaces_[n == 1 ? 0 : n == 3 ? 1 : 2];
  // Resolved once per interpreter, since resources_ never changes. DeviceOrDefault is given
  // resources_ so that a default space defined there can stand in for the device space.
  if (!space) {
    space = color::DeviceOrDefault(session_.document,
                                   n == 1   ? color::DeviceGray()
                                   : n == 3 ? color::DeviceRGB()
                                            : color::DeviceCMYK(),
                                   resources_);
  }
  color::Color value;
  value.space = space;
  value.components.assign(v, v + n);
  (fill ? Mutable().fill : Mutable().stroke) = std::move(value);
}

void Interpreter::DoXObject() {
  const Operand* name = NameArg();
  if (!name) return;
  QPDFObjectHandle xobject = Lookup("/XObject", name->text);
  if (!xobject.isStream()) return;
  QPDFObjectHandle dict = xobject.getDict();
  QPDFObjectHandle subtype = dict.getKey("/Subtype");
  const std::string kind = subtype.isName() ? subtype.getName() : "";
  if (kind == "/Image") {
    DrawImage(xobject, nullptr);
  } else if (kind == "/Form" || (kind.empty() && dict.getKey("/BBox").isArray())) {
    DrawForm(xobject);
  }
}

void Interpreter::DrawImage(QPDFObjectHandle image, std::shared_ptr<const std::string> data) {
  auto object = std::make_unique<ImageObject>();
  object->image = image;
  object->inline_data = std::move(data);
  object->resources = resources_;
  // An image fills the unit square of user space, so its bounds are that square mapped through the
  // CTM.
  object->bounds = geom::Rect{0, 0, 1, 1}.Transform(gs_.ctm);
  Emit(std::move(object));
}

void Interpreter::InlineImage(ContentLexer& lexer) {
  page::InlineImage image;
  if (!ReadInlineImage(session_.document, resources_, lexer, &image)) {
    // No end: the rest of the stream is image data.
    lexer.set_position(lexer.data().size());
    return;
  }
  DrawImage(image.dict, std::move(image.data));
}

void Interpreter::DrawForm(QPDFObjectHandle form) {
  // Caps both nesting depth and the total number of form draws in the parse.
  if (nesting_ + 1 > kMaxContentNesting || session_.form_draws_left == 0) return;
  const QPDFObjGen id = form.getObjGen();
  // Skips a form that is already being parsed further up, which stops self-referencing forms. The
  // same form drawn twice side by side is allowed.
  if (session_.active_forms.count(id)) return;
  // Charges the draw before parsing, so forms that keep drawing others still stop after
  // kMaxFormDraws uses.
  --session_.form_draws_left;
  QPDFObjectHandle dict = form.getDict();

  auto object = std::make_unique<FormObject>();
  object->form = form;
  geom::Matrix matrix;
  ReadMatrix(dict.getKey("/Matrix"), &matrix);
  // The form matrix followed by the CTM; this becomes the child's CTM.
  object->matrix = matrix.Then(gs_.ctm);
  QPDFObjectHandle group = dict.getKey("/Group");
  if (IsTransparencyGroup(group)) object->group = group;

  ContentContext context;
  QPDFObjectHandle resources = dict.getKey("/Resources");
  // Old files leave a form's resources out and mean the page's.
  context.resources = resources.isDictionary() ? resources : resources_;
  if (!resources.isDictionary()) context.fallback_resources = fallback_resources_;
  context.area = area_;
  context.nesting = nesting_ + 1;
  // The child starts from a full copy of the current state, so its changes and q/Q never come back
  // here.
  context.initial = gs_;
  context.initial.ctm = object->matrix;
  if (object->group.isDictionary()) {
    // The group carries alpha, blend mode and soft mask; its contents start without them.
    context.initial.fill_alpha = context.initial.stroke_alpha = 1;
    context.initial.blend = BlendMode::kNormal;
    context.initial.soft_mask.reset();
  }
  geom::Rect bbox;
  const bool has_bbox = ReadRect(dict.getKey("/BBox"), &bbox);
  geom::Rect clip_bounds;
  if (has_bbox) {
    auto node = std::make_shared<ClipNode>();
    node->parent = gs_.clip;
    // Clips the child to the bbox in page space. Its bounds are intersected with the parent clip's
    // bounds.
    node->path = RectPath(bbox, object->matrix);
    clip_bounds = node->path.Bounds();
    node->bounds = node->parent ? node->parent->bounds.Intersect(clip_bounds) : clip_bounds;
    context.initial.clip = std::move(node);
  }

  // A reference into the map stays valid across the child's inserts, because std::map never moves
  // its elements. The decoded bytes are reused by later draws of the same form.
  std::shared_ptr<const std::string>& data = session_.form_data[id];
  if (!data) {
    auto bytes = std::make_shared<std::string>();
    // Each use's Run charges the form's bytes again, so repeated draws also count against
    // bytes_left.
    ReadStreamData(form, session_.bytes_left, bytes.get());
    data = std::move(bytes);
  }
  // This local copy keeps the bytes alive for the child's run.
  const std::shared_ptr<const std::string> bytes = data;

  session_.active_forms.insert(id);
  {
    // The child writes into the form object's own list and shares the session budgets. Its result
    // is null, so d0 and d1 inside forms are ignored.
    Interpreter child(session_, context, &object->objects, nullptr);
    child.set_marked(marked_);
    child.Run(*bytes);
    // A form that ends with a dangling W hands it to the caller's next painting operator,
    // as other readers do.
    if (child.clip_pending()) {
      clip_pending_ = true;
      clip_rule_ = child.clip_rule();
    }
  }
  // Removed after the run, so later siblings may draw the same form.
  session_.active_forms.erase(id);

  bool have_bounds = false;
  for (const std::unique_ptr<PageObject>& child : object->objects) {
    // Bounds are the union of the children's bounds, narrowed to the bbox. A form with no children
    // keeps its default bounds.
    object->bounds = have_bounds ? object->bounds.Union(child->bounds) : child->bounds;
    have_bounds = true;
  }
  if (has_bbox && have_bounds) object->bounds = object->bounds.Intersect(clip_bounds);
  // The form is emitted after its children, which were already charged against objects_left.
  Emit(std::move(object));
}

void Interpreter::PaintShading() {
  const Operand* name = NameArg();
  if (!name) return;
  QPDFObjectHandle shading = Lookup("/Shading", name->text);
  if (!shading.isDictionary() && !shading.isStream()) return;
  auto object = std::make_unique<ShadingObject>();
  object->shading = shading;
  object->resources = resources_;
  // sh fills the current clip, or area_ when there is none. A /BBox mapped through the CTM narrows
  // it further.
  geom::Rect bounds = gs_.clip ? gs_.clip->bounds : area_;
  QPDFObjectHandle dict = shading.isStream() ? shading.getDict() : shading;
  geom::Rect bbox;
  if (ReadRect(dict.getKey("/BBox"), &bbox)) bounds = bounds.Intersect(bbox.Transform(gs_.ctm));
  object->bounds = bounds;
  Emit(std::move(object));
}

void Interpreter::BeginMarked(bool with_properties) {
  const Operand* args = Args(with_properties ? 2 : 1);
  // Refused sequences are counted so that their EMC is swallowed instead of closing an outer
  // sequence.
  if (marked_depth_ >= kMaxMarkedDepth || !args || !args[0].IsName()) {
    ++marked_skipped_;
    return;
  }
  QPDFObjectHandle properties;
  if (with_properties) {
    // BDC properties may be inline or named under /Properties. Anything else leaves them null, but
    // the sequence still opens.
    if (args[1].IsDict()) {
      properties = args[1].ToObject();
    } else if (args[1].IsName()) {
      properties = Lookup("/Properties", args[1].text);
    }
  }
  // Each sequence links to its parent; emitted objects hold the innermost one.
  marked_ = std::make_shared<const MarkedContent>(MarkedContent{marked_, args[0].text, properties});
  ++marked_depth_;
}

void Interpreter::EndMarked() {
  // Unwinds refused sequences first. An EMC with nothing open is ignored.
  if (marked_skipped_ > 0) {
    --marked_skipped_;
  } else if (marked_depth_ > 0) {
    marked_ = marked_->parent;
    --marked_depth_;
  }
}

std::vector<QPDFObjectHandle> ContentStreams(QPDFObjectHandle content) {
  std::vector<QPDFObjectHandle> streams;
  if (content.isStream()) {
    streams.push_back(content);
  } else if (content.isArray()) {
    // Reads a single stream, or at most kMaxContentStreams array items, skipping items that are
    // not streams.
    const int n = std::min(content.getArrayNItems(), kMaxContentStreams);
    for (int i = 0; i < n; ++i) {
      QPDFObjectHandle item = content.getArrayItem(i);
      if (item.isStream()) streams.push_back(item);
    }
  }
  return streams;
}

}  // namespace

ParsedContent ParseContent(doc::Document& document, QPDFObjectHandle content,
                           const ContentContext& context) {
  ParsedContent result;
  try {
    ParseSession session(document);
    // One interpreter runs every stream in order, so the graphics state, current path and open
    // marked content carry across stream boundaries. Operands do not, and a token split at a
    // boundary is read as two.
    Interpreter interpreter(session, context, &result.objects, &result);
    // Reused as the buffer for each stream.
    std::string bytes;
    for (QPDFObjectHandle& stream : ContentStreams(content)) {
      // Stops reading further streams once the byte budget is used up.
      if (session.bytes_left == 0) break;
      ReadStreamData(stream, session.bytes_left, &bytes);
      interpreter.Run(bytes);
    }
  } catch (...) {
    // Whatever was parsed before the failure stays.
  }
  // Objects parsed before any failure are still returned.
  return result;
}

ParsedContent ParseContentBytes(doc::Document& document, std::string_view bytes,
                                const ContentContext& context) {
  // Does the same as ParseContent for bytes already in memory, in a single Run with fresh budgets.
  ParsedContent result;
  try {
    ParseSession session(document);
    Interpreter interpreter(session, context, &result.objects, &result);
    interpreter.Run(bytes);
  } catch (...) {
  }
  return result;
}

}  // namespace engine::page
