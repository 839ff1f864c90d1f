// Every entry point of libpdfium.so as a P/Invoke declaration with the exact C types of
// PDFium.h on Linux x86-64: int is int, unsigned long is ulong (64 bits), int64_t is long,
// unsigned char is byte, handles and other pointers are IntPtr. Byte strings go out as UTF-8
// (Mono's LPStr on Linux), UTF-16 patterns as LPWStr. The library is found as libpdfium.so
// on the loader's path.
using System;
using System.Runtime.InteropServices;

namespace PdfiumHost {

  // The block-read callback of a reader record: put exactly `size` bytes of the file from
  // `position` on at `buffer`; nonzero on success. Runs inside the entry point that made the
  // engine read, with the library's lock held: it must not call back into the library.
  [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
  public delegate int GetBlockCallback(IntPtr param, ulong position, IntPtr buffer, ulong size);

  public static class Native {
    public const string Library = "pdfium";

    // Library start-up.
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern void PDFium_InitLibrary();
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern byte PDFium_IsInitCompleted();

    // Documents. A load always writes the engine's last load error code.
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern IntPtr PDFium_LoadDocument(
        [MarshalAs(UnmanagedType.LPStr)] string path,
        [MarshalAs(UnmanagedType.LPStr)] string password, out ulong error);
    // The block is read in place: it must stay valid and unmoved until the document is closed.
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern IntPtr PDFium_LoadMemDocument(
        IntPtr data, int size, [MarshalAs(UnmanagedType.LPStr)] string password, out ulong error);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern IntPtr PDFium_LoadCustomDocument(
        IntPtr access, [MarshalAs(UnmanagedType.LPStr)] string password, out ulong error);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern void PDFium_CloseDocument(IntPtr document);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern int PDFium_GetPageCount(IntPtr document);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern int PDFium_GetPageSizeByIndex(IntPtr document, int index, out double width,
                                                       out double height);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern ulong PDFium_GetDocPermissions(IntPtr document);
    // UTF-16LE with a two-byte terminator; returns the bytes needed, copies only when they fit.
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern ulong PDFium_GetMetaText(IntPtr document,
                                                  [MarshalAs(UnmanagedType.LPStr)] string key,
                                                  byte[] buffer, ulong length);

    // Pages and coordinates.
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern IntPtr PDFium_LoadPage(IntPtr document, int index);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern void PDFium_ClosePage(IntPtr page);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern double PDFium_GetPageWidth(IntPtr page);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern double PDFium_GetPageHeight(IntPtr page);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern int PDFium_PageToDevice(IntPtr page, int start_x, int start_y, int size_x,
                                                 int size_y, int rotate, double page_x,
                                                 double page_y, out int device_x, out int device_y);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern int PDFium_DeviceToPage(IntPtr page, int start_x, int start_y, int size_x,
                                                 int size_y, int rotate, int device_x, int device_y,
                                                 out double page_x, out double page_y);

    // Bitmaps and rendering. Formats: 1 grey, 2 BGR, 3 BGRx, 4 BGRA.
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern IntPtr PDFium_CreateBitmap(int width, int height, int format,
                                                    IntPtr buffer, int stride);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern int PDFium_GetBitmapStride(IntPtr bitmap);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern IntPtr PDFium_GetBitmapBuffer(IntPtr bitmap);
    // Colour 0xAARRGGBB.
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern void PDFium_FillRectBitmap(IntPtr bitmap, int left, int top, int width,
                                                    int height, ulong color);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern void PDFium_RenderPageBitmap(IntPtr bitmap, IntPtr page, int start_x,
                                                      int start_y, int size_x, int size_y,
                                                      int rotate, int flags);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern void PDFium_FFLDraw(IntPtr form, IntPtr bitmap, IntPtr page, int start_x,
                                             int start_y, int size_x, int size_y, int rotate,
                                             int flags);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern void PDFium_DestroyBitmap(IntPtr bitmap);

    // Bookmarks, actions, destinations and links. The handles are borrowed from the document.
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern IntPtr PDFium_GetBookmarkFirstChild(IntPtr document, IntPtr bookmark);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern IntPtr PDFium_GetBookmarkNextSibling(IntPtr document, IntPtr bookmark);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern IntPtr PDFium_GetBookmarkAction(IntPtr bookmark);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern IntPtr PDFium_GetBookmarkDest(IntPtr document, IntPtr bookmark);
    // UTF-16LE, one unit per character, two-byte terminator.
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern ulong PDFium_GetBookmarkTitle(IntPtr bookmark, byte[] buffer,
                                                       ulong length);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern IntPtr PDFium_GetActionDest(IntPtr document, IntPtr action);
    // UTF-8 with a zero byte.
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern ulong PDFium_GetActionFilePath(IntPtr action, byte[] buffer, ulong length);
    // The URI's bytes with a zero byte.
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern ulong PDFium_GetActionURIPath(IntPtr document, IntPtr action,
                                                       byte[] buffer, ulong length);
    // 0 unsupported, 1 go-to, 2 remote go-to, 3 URI, 4 launch, 5 embedded go-to.
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern ulong PDFium_GetActionType(IntPtr action);
    // -1 for none, sign-extended to 64 bits.
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern long PDFium_GetDestPageIndex(IntPtr document, IntPtr dest);
    // Writes the count always and up to four parameters: pass an array of four floats.
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern ulong PDFium_GetDestView(IntPtr dest, out ulong count,
                                                  [Out] float[] parameters);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern IntPtr PDFium_GetLinkAtPoint(IntPtr page, double x, double y);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern IntPtr PDFium_GetLinkAction(IntPtr link);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern IntPtr PDFium_GetLinkDest(IntPtr document, IntPtr link);

    // Text pages and search. Close searches before their text page, text pages before their
    // page.
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern IntPtr PDFium_LoadTextPage(IntPtr page);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern void PDFium_CloseTextPage(IntPtr text_page);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern int PDFium_CountTextChars(IntPtr text_page);
    // `result` needs room for count + 1 units; returns the units written, the zero included.
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern int PDFium_GetText(IntPtr text_page, int start, int count,
                                            [Out] ushort[] result);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern double PDFium_GetTextFontSize(IntPtr text_page, int index);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern int PDFium_GetTextCharBox(IntPtr text_page, int index, out double left,
                                                   out double right, out double bottom,
                                                   out double top);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern int PDFium_GetTextCharIndexAtPos(IntPtr text_page, double x, double y,
                                                          double x_tolerance, double y_tolerance);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern int PDFium_CountTextRects(IntPtr text_page, int start, int count);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern int PDFium_GetTextRect(IntPtr text_page, int index, out double left,
                                                out double top, out double right,
                                                out double bottom);
    // Flags: 0x1 match case, 0x2 whole word, 0x4 consecutive.
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern IntPtr PDFium_FindTextStart(
        IntPtr text_page, [MarshalAs(UnmanagedType.LPWStr)] string pattern, ulong flags,
        int start_index);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern int PDFium_FindTextNext(IntPtr search);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern int PDFium_FindTextPrev(IntPtr search);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern int PDFium_GetTextSchResultIndex(IntPtr search);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern int PDFium_GetTextSchCount(IntPtr search);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern void PDFium_FindTextClose(IntPtr search);

    // Forms. The engine keeps the record's address for the life of the environment (until the
    // process ends); its callbacks run with the lock held.
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern IntPtr PDFium_FPDFDOCInitFormFillEnvironment(IntPtr document, IntPtr info);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern void PDFium_FORMOnAfterLoadPage(IntPtr page, IntPtr form);
    // 0 runs the page's open action, any other value its close action.
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern void PDFium_FORMDoPageAAction(IntPtr page, IntPtr form, int action_type);
    // Runs the document's will-close action.
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern void PDFium_DoDocumentAAction(IntPtr form);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern void PDFium_FORMDoDocumentJSAction(IntPtr form);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern void PDFium_FORMDoDocumentOpenAction(IntPtr form);
    // Field type 0 (all) to 7; colour 0x00BBGGRR.
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern void PDFium_SetFormFieldHighlightColor(IntPtr form, int field_type,
                                                                ulong color);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern void PDFium_SetFormFieldHighlightAlpha(IntPtr form, byte alpha);

    // Page buffer rendering. The call may lower the request's clip size and writes it back, so
    // the request goes by reference. The result is a RenderPageResult* or null; release it
    // with FPDFFreeMemory, once.
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern IntPtr RenderPageToByteArray(ref RenderPageRequest request);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern void FPDFFreeMemory(IntPtr result);

    // Engine records from plain values. The reader record is never released; the delegate and
    // the parameter must outlive every document loaded through it.
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern IntPtr GetFPDF_FILEACCESS(ulong file_length, GetBlockCallback get_block,
                                                   IntPtr param);
    [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
    public static extern IntPtr GetFPDFForm(IntPtr document);
  }

}  // namespace PdfiumHost
