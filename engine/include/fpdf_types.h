/* Handle types and the records a host fills for the engine. Plain C, shared by the engine's
 * C interface and the host interface. */
#ifndef ENGINE_INCLUDE_FPDF_TYPES_H_
#define ENGINE_INCLUDE_FPDF_TYPES_H_

#ifdef __cplusplus
extern "C" {
#endif

typedef struct fpdf_document_t__* FPDF_DOCUMENT;
typedef struct fpdf_page_t__* FPDF_PAGE;
typedef struct fpdf_bitmap_t__* FPDF_BITMAP;
typedef struct fpdf_form_handle_t__* FPDF_FORMHANDLE;

/* Navigation handles: borrowed from their document, valid until it closes, never released. */
typedef struct fpdf_bookmark_t__* FPDF_BOOKMARK;
typedef struct fpdf_action_t__* FPDF_ACTION;
typedef struct fpdf_dest_t__* FPDF_DEST;
typedef struct fpdf_link_t__* FPDF_LINK;

/* Text pages and searches, each owned by the host until its close call. */
typedef struct fpdf_textpage_t__* FPDF_TEXTPAGE;
typedef struct fpdf_schhandle_t__* FPDF_SCHHANDLE;

/* Reader record: the engine reads a document through `get_block`. At load the engine copies
 * the three members; the callback and `param` must outlive the document. */
typedef struct FPDF_FILEACCESS {
  /* Size of the document in bytes; no read reaches at or past it. */
  unsigned long file_length;
  /* Puts exactly `size` bytes of the file from `position` on at `buffer`; nonzero on success. */
  int (*get_block)(void* param, unsigned long position, unsigned char* buffer, unsigned long size);
  /* Opaque to the engine; passed back as the first argument of every read. */
  void* param;
} FPDF_FILEACCESS;

/* Form-fill record, 64-bit layout. The engine keeps its address for the life of the form
 * environment and reads through it at every use; a callback is called only when it is not
 * null and always gets the record's own address first. Members marked "interactive" belong
 * to pointer, keyboard, focus and timer handling, which this engine does not offer: they are
 * never called. Version 1 needs the first 136 bytes readable, version 2 all 280. */
typedef struct _FPDF_FORMFILLINFO {
  int version; /* 1 or 2 */
  /* Called when the environment ends (never: environments live until the process ends). */
  void (*release)(struct _FPDF_FORMFILLINFO* self);
  /* An action changed a widget: repaint that area of a registered page. The four values are
   * whole numbers in page space: left and right the x range, top the smaller y, bottom the
   * larger. */
  void (*repaint)(struct _FPDF_FORMFILLINFO* self, FPDF_PAGE page, double left, double top,
                  double right, double bottom);
  void (*output_selected_rect)(struct _FPDF_FORMFILLINFO* self, FPDF_PAGE page, double left,
                               double top, double right, double bottom); /* interactive */
  void (*set_cursor)(struct _FPDF_FORMFILLINFO* self, int cursor);       /* interactive */
  int (*set_timer)(struct _FPDF_FORMFILLINFO* self, int elapse,
                   void (*on_timer)(int timer_id));                  /* interactive */
  void (*kill_timer)(struct _FPDF_FORMFILLINFO* self, int timer_id); /* interactive */
  void* unused_0x38;
  void (*on_change)(struct _FPDF_FORMFILLINFO* self); /* interactive */
  /* Asked for the page at `index` of `document` when an action needs a widget of a page the
   * environment has not loaded; the handle is compared with the registered pages only. */
  FPDF_PAGE (*get_page)(struct _FPDF_FORMFILLINFO* self, FPDF_DOCUMENT document, int index);
  void* unused_0x50;
  void* unused_0x58;
  /* A named action ran; `name` (its N entry) lives only during the call. */
  void (*named_action)(struct _FPDF_FORMFILLINFO* self, const char* name);
  void (*text_field_focus)(void);                                       /* interactive */
  void (*uri_action)(struct _FPDF_FORMFILLINFO* self, const char* uri); /* interactive */
  /* A go-to action ran: page index (-1 unresolved), zoom mode, the destination's values from
   * its third element on (null and 0 when there are none); `values` lives only during the
   * call. */
  void (*go_to)(struct _FPDF_FORMFILLINFO* self, int page_index, int zoom_mode, float* values,
                int count);
  /* The host's JavaScript-platform record; only whether it is null matters. */
  void* js_platform;
  unsigned char unused_0x88[0x108 - 0x88];
  void (*focus_change)(void); /* version 2, interactive */
  void (*uri_action_with_modifiers)(struct _FPDF_FORMFILLINFO* self, const char* uri,
                                    int modifiers); /* version 2, interactive */
} FPDF_FORMFILLINFO;

#ifdef __cplusplus
}

#include <cstddef>

static_assert(sizeof(FPDF_FILEACCESS) == 24, "reader record is 24 bytes");
static_assert(offsetof(FPDF_FILEACCESS, get_block) == 0x08, "block reader at 0x08");
static_assert(offsetof(FPDF_FILEACCESS, param) == 0x10, "host parameter at 0x10");

static_assert(sizeof(FPDF_FORMFILLINFO) == 0x118, "form-fill record is 280 bytes");
static_assert(offsetof(FPDF_FORMFILLINFO, release) == 0x08, "release at 0x08");
static_assert(offsetof(FPDF_FORMFILLINFO, repaint) == 0x10, "repaint at 0x10");
static_assert(offsetof(FPDF_FORMFILLINFO, output_selected_rect) == 0x18, "selection at 0x18");
static_assert(offsetof(FPDF_FORMFILLINFO, set_cursor) == 0x20, "cursor at 0x20");
static_assert(offsetof(FPDF_FORMFILLINFO, set_timer) == 0x28, "set timer at 0x28");
static_assert(offsetof(FPDF_FORMFILLINFO, kill_timer) == 0x30, "kill timer at 0x30");
static_assert(offsetof(FPDF_FORMFILLINFO, on_change) == 0x40, "change notice at 0x40");
static_assert(offsetof(FPDF_FORMFILLINFO, get_page) == 0x48, "page lookup at 0x48");
static_assert(offsetof(FPDF_FORMFILLINFO, named_action) == 0x60, "named action at 0x60");
static_assert(offsetof(FPDF_FORMFILLINFO, text_field_focus) == 0x68, "field focus at 0x68");
static_assert(offsetof(FPDF_FORMFILLINFO, uri_action) == 0x70, "URI at 0x70");
static_assert(offsetof(FPDF_FORMFILLINFO, go_to) == 0x78, "go-to at 0x78");
static_assert(offsetof(FPDF_FORMFILLINFO, js_platform) == 0x80, "JavaScript platform at 0x80");
static_assert(offsetof(FPDF_FORMFILLINFO, focus_change) == 0x108, "focus change at 0x108");
static_assert(offsetof(FPDF_FORMFILLINFO, uri_action_with_modifiers) == 0x110,
              "URI with modifiers at 0x110");
#endif

#endif /* ENGINE_INCLUDE_FPDF_TYPES_H_ */
