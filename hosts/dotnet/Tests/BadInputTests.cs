// The host's own mistakes that the library must survive: null handles to every entry point,
// null output pointers, a reader delegate that throws or fails, reader records and memory
// blocks that lie about their size, and buffers too short for the string calls.
using System;
using System.Linq;
using System.Runtime.InteropServices;

namespace PdfiumHost.Tests {

  static class BadInputTests {
    public static void Register(TestRunner runner) {
      runner.Run("bad input: null handles to documents, pages and bitmaps", () => {
        IntPtr none = IntPtr.Zero;
        double w = -1, h = -1;
        int x = -1, y = -1;
        Native.PDFium_CloseDocument(none);
        Check.Equal(0, Native.PDFium_GetPageCount(none), "page count");
        Check.Equal(0, Native.PDFium_GetPageSizeByIndex(none, 0, out w, out h), "page size");
        Check.Equal(-1.0, w + h + 1, "page size outputs untouched");
        Check.Equal(0UL, Native.PDFium_GetDocPermissions(none), "permissions");
        Check.Equal(0UL, Native.PDFium_GetMetaText(none, "Title", new byte[8], 8), "metadata");
        Check.Equal(none, Native.PDFium_LoadPage(none, 0), "load page");
        Native.PDFium_ClosePage(none);
        Check.Equal(0.0, Native.PDFium_GetPageWidth(none), "width");
        Check.Equal(0.0, Native.PDFium_GetPageHeight(none), "height");
        Check.Equal(0, Native.PDFium_PageToDevice(none, 0, 0, 10, 10, 0, 1, 1, out x, out y),
                    "page to device");
        Check.Equal(-2, x + y, "device outputs untouched");
        Check.Equal(0, Native.PDFium_DeviceToPage(none, 0, 0, 10, 10, 0, 1, 1, out w, out h),
                    "device to page");
        Check.Equal(0, Native.PDFium_GetBitmapStride(none), "stride");
        Check.Equal(none, Native.PDFium_GetBitmapBuffer(none), "buffer");
        Native.PDFium_FillRectBitmap(none, 0, 0, 10, 10, 0xFFFFFFFFUL);
        Native.PDFium_RenderPageBitmap(none, none, 0, 0, 10, 10, 0, 0);
        Native.PDFium_FFLDraw(none, none, none, 0, 0, 10, 10, 0, 0);
        Native.PDFium_DestroyBitmap(none);
        Native.FPDFFreeMemory(none);

        RenderPageRequest request = new RenderPageRequest();
        request.output_width = 10;
        request.clip = 1;
        request.clip_width = 77;
        Check.Equal(none, Native.RenderPageToByteArray(ref request), "render without a page");
        Check.Equal(77, request.clip_width, "request unchanged");

        Fixtures.WithPage(Fixtures.Basic(), 0, (document, page) => {
          IntPtr bitmap = Native.PDFium_CreateBitmap(10, 10, 4, none, 0);
          Native.PDFium_RenderPageBitmap(bitmap, none, 0, 0, 10, 10, 0, 0);
          Native.PDFium_RenderPageBitmap(none, page.Handle, 0, 0, 10, 10, 0, 0);
          Check.Equal(0, Marshal.ReadInt32(Native.PDFium_GetBitmapBuffer(bitmap)), "nothing drawn");
          Native.PDFium_DestroyBitmap(bitmap);
        });
      });

      runner.Run("bad input: null output pointers", () => {
        Fixtures.WithPage(Fixtures.Basic(), 0, (document, page) => {
          IntPtr cell = Marshal.AllocHGlobal(16);
          try {
            Marshal.WriteInt64(cell, 0x5555);
            Check.Equal(0, RawNative.GetPageSizeByIndex(document.Handle, 0, cell, IntPtr.Zero),
                        "null height");
            Check.Equal(0, RawNative.GetPageSizeByIndex(document.Handle, 0, IntPtr.Zero, cell),
                        "null width");
            Check.Equal(
                0, RawNative.PageToDevice(page.Handle, 0, 0, 10, 10, 0, 1, 1, IntPtr.Zero, cell),
                "null device x");
            Check.Equal(
                0, RawNative.DeviceToPage(page.Handle, 0, 0, 10, 10, 0, 1, 1, cell, IntPtr.Zero),
                "null page y");
            Check.Equal(0x5555L, Marshal.ReadInt64(cell), "the other output untouched");
          } finally {
            Marshal.FreeHGlobal(cell);
          }
          // A load without an error out-parameter still opens the document.
          byte[] pdf = Fixtures.Basic();
          GCHandle pinned = GCHandle.Alloc(pdf, GCHandleType.Pinned);
          IntPtr opened =
              RawNative.LoadMemDocument(pinned.AddrOfPinnedObject(), pdf.Length, null, IntPtr.Zero);
          Check.True(opened != IntPtr.Zero, "load with a null error pointer");
          Native.PDFium_CloseDocument(opened);
          ulong error = 0;
          Check.Equal(
              IntPtr.Zero,
              Native.PDFium_LoadMemDocument(pinned.AddrOfPinnedObject(), -5, null, out error),
              "negative block size");
          pinned.Free();
        });
      });

      runner.Run("bad input: reader delegates that throw, fail or lie", () => {
        byte[] pdf = Fixtures.Basic();
        CustomReader throwing = new CustomReader(pdf.Length, (position, destination) => {
          throw new System.IO.IOException("disk gone");
        });
        ulong error = 0;
        Check.Equal(IntPtr.Zero, Native.PDFium_LoadCustomDocument(throwing.Record, null, out error),
                    "a throwing reader opens nothing");
        Check.Equal(3UL, error, "throwing reader code");
        Check.True(throwing.LastException is System.IO.IOException, "the exception stopped in C#");
        Check.Equal(throwing.Reads, throwing.Failures, "every read failed");

        CustomReader refusing = new CustomReader(pdf.Length, (position, destination) => false);
        Check.Equal(IntPtr.Zero, Native.PDFium_LoadCustomDocument(refusing.Record, null, out error),
                    "a refusing reader opens nothing");
        Check.Equal(3UL, error, "refusing reader code");

        // Succeeds at first, then throws once the document is open.
        bool broken = false;
        CustomReader flaky = new CustomReader(pdf.Length, (position, destination) => {
          if (broken)
            throw new InvalidOperationException("gone after the load");
          Buffer.BlockCopy(pdf, (int)position, destination, 0, destination.Length);
          return true;
        });
        using (PdfDocument document = PdfDocument.OpenReader(flaky)) {
          broken = true;
          long reads = flaky.Reads;
          IntPtr page = Native.PDFium_LoadPage(document.Handle, 0);
          if (page != IntPtr.Zero) {
            Native.PDFium_RenderPageBitmap(IntPtr.Zero, page, 0, 0, 10, 10, 0, 0);
            Native.PDFium_ClosePage(page);
          }
          Check.Equal(flaky.Reads - reads, flaky.Failures, "every later read failed, none crashed");
        }

        // A record whose length is larger than the data: reads past the data fail in the
        // delegate, the load fails or repairs, nothing crashes.
        CustomReader lying = new CustomReader(pdf.Length * 2L, (position, destination) => {
          Buffer.BlockCopy(pdf, (int)position, destination, 0, destination.Length);
          return true;
        });
        IntPtr lied = Native.PDFium_LoadCustomDocument(lying.Record, null, out error);
        Native.PDFium_CloseDocument(lied);

        CustomReader tiny = CustomReader.FromBytes(new byte[] { 0x25, 0x50, 0x44 });
        Check.Equal(IntPtr.Zero, Native.PDFium_LoadCustomDocument(tiny.Record, null, out error),
                    "a three-byte file");
        Check.Equal(3UL, error, "three-byte code");
        Check.Equal(0L, tiny.Reads, "no read below four bytes");

        error = 12345;
        Check.Equal(IntPtr.Zero, Native.PDFium_LoadCustomDocument(IntPtr.Zero, null, out error),
                    "null reader record");
        Check.Equal(3UL, error, "a null record sets no code: the last failure's code comes back");

        IntPtr record = Native.GetFPDF_FILEACCESS(77, RefusingCallback, new IntPtr(0x1234));
        FileAccessRecord fields =
            (FileAccessRecord)Marshal.PtrToStructure(record, typeof(FileAccessRecord));
        Check.Equal(77UL, fields.file_length, "length at 0x00");
        Check.Equal(Marshal.GetFunctionPointerForDelegate(RefusingCallback), fields.get_block,
                    "callback at 0x08");
        Check.Equal(new IntPtr(0x1234), fields.param, "parameter at 0x10");
      });

      runner.RunWith(Families.Navigation, "bad input: null navigation handles", () => {
        IntPtr none = IntPtr.Zero;
        Check.Equal(none, Native.PDFium_GetBookmarkFirstChild(none, none), "first child");
        Check.Equal(none, Native.PDFium_GetBookmarkNextSibling(none, none), "next sibling");
        Check.Equal(none, Native.PDFium_GetBookmarkAction(none), "bookmark action");
        Check.Equal(none, Native.PDFium_GetBookmarkDest(none, none), "bookmark dest");
        Check.Equal(0UL, Native.PDFium_GetBookmarkTitle(none, new byte[4], 4), "title");
        Check.Equal(none, Native.PDFium_GetActionDest(none, none), "action dest");
        Check.Equal(0UL, Native.PDFium_GetActionFilePath(none, new byte[4], 4), "file path");
        Check.Equal(0UL, Native.PDFium_GetActionURIPath(none, none, new byte[4], 4), "URI");
        Check.Equal(0UL, Native.PDFium_GetActionType(none), "action type");
        Check.Equal(-1L, Native.PDFium_GetDestPageIndex(none, none), "page index");
        ulong count = 5;
        Check.Equal(0UL, Native.PDFium_GetDestView(none, out count, new float[4]), "view");
        Check.Equal(0UL, count, "view count");
        Check.Equal(none, Native.PDFium_GetLinkAtPoint(none, 1, 1), "link at point");
        Check.Equal(none, Native.PDFium_GetLinkAction(none), "link action");
        Check.Equal(none, Native.PDFium_GetLinkDest(none, none), "link dest");
      });

      runner.RunWith(Families.Text, "bad input: null text handles and buffers", () => {
        IntPtr none = IntPtr.Zero;
        double l = 3, t = 3, r = 3, b = 3;
        Check.Equal(none, Native.PDFium_LoadTextPage(none), "load text page");
        Native.PDFium_CloseTextPage(none);
        Check.Equal(-1, Native.PDFium_CountTextChars(none), "count chars");
        Check.Equal(0, Native.PDFium_GetText(none, 0, 1, new ushort[2]), "text");
        Check.Equal(0.0, Native.PDFium_GetTextFontSize(none, 0), "font size");
        Check.Equal(0, Native.PDFium_GetTextCharBox(none, 0, out l, out r, out b, out t), "box");
        Check.Equal(-3, Native.PDFium_GetTextCharIndexAtPos(none, 1, 1, 1, 1), "index at pos");
        Check.Equal(0, Native.PDFium_CountTextRects(none, 0, -1), "count rects");
        Check.Equal(0, Native.PDFium_GetTextRect(none, 0, out l, out t, out r, out b), "rect");
        Check.Equal(12.0, l + t + r + b, "outputs untouched");
        Check.Equal(none, Native.PDFium_FindTextStart(none, "a", 0, 0), "find start");
        Check.Equal(0, Native.PDFium_FindTextNext(none), "find next");
        Check.Equal(0, Native.PDFium_FindTextPrev(none), "find prev");
        Check.Equal(0, Native.PDFium_GetTextSchResultIndex(none), "result index");
        Check.Equal(0, Native.PDFium_GetTextSchCount(none), "result count");
        Native.PDFium_FindTextClose(none);

        Fixtures.WithText(Fixtures.Text(), text => {
          Check.Equal(0, Native.PDFium_GetText(text.Handle, 0, 5, null), "null result buffer");
          Check.Equal(0, Native.PDFium_GetText(text.Handle, -1, 5, new ushort[6]), "start -1");
          Check.Equal(0,
                      RawNative.GetTextCharBox(text.Handle, 0, IntPtr.Zero, IntPtr.Zero,
                                               IntPtr.Zero, IntPtr.Zero),
                      "null box outputs");
          // A buffer sized for the count: the engine writes no more than count + 1 units.
          ushort[] units = Enumerable.Repeat((ushort)0xABCD, 8).ToArray();
          Check.Equal(4, Native.PDFium_GetText(text.Handle, 0, 3, units), "three characters");
          Check.True(units.Skip(4).All(u => u == 0xABCD), "nothing past count + 1 units");
          IntPtr empty = Native.PDFium_FindTextStart(text.Handle, null, 0, 0);
          Check.True(empty != none, "a null pattern still gives a search");
          Native.PDFium_FindTextNext(empty);
          Native.PDFium_FindTextPrev(empty);
          Native.PDFium_FindTextClose(empty);
        });
      });

      runner.RunWith(Families.Forms, "bad input: null form handles", () => {
        IntPtr none = IntPtr.Zero;
        Check.Equal(none, Native.PDFium_FPDFDOCInitFormFillEnvironment(none, none), "init");
        Native.PDFium_FORMOnAfterLoadPage(none, none);
        Native.PDFium_FORMDoPageAAction(none, none, 0);
        Native.PDFium_DoDocumentAAction(none);
        Native.PDFium_FORMDoDocumentJSAction(none);
        Native.PDFium_FORMDoDocumentOpenAction(none);
        Native.PDFium_SetFormFieldHighlightColor(none, 0, 0xFF);
        Native.PDFium_SetFormFieldHighlightAlpha(none, 255);
        Check.Equal(none, Native.GetFPDFForm(none), "library form");
        Fixtures.WithPage(Fixtures.Forms(), 0, (document, page) => {
          IntPtr form = Native.GetFPDFForm(document.Handle);
          Native.PDFium_FORMOnAfterLoadPage(none, form);
          Native.PDFium_FORMOnAfterLoadPage(page.Handle, none);
          Native.PDFium_FORMDoPageAAction(page.Handle, none, 0);
          Native.PDFium_FFLDraw(form, none, page.Handle, 0, 0, 10, 10, 0, 0);
          IntPtr bitmap = Native.PDFium_CreateBitmap(10, 10, 4, none, 0);
          Native.PDFium_FFLDraw(form, bitmap, none, 0, 0, 10, 10, 0, 0);
          Native.PDFium_DestroyBitmap(bitmap);
        });
      });
    }

    static readonly GetBlockCallback RefusingCallback = (param, position, buffer, size) => 0;
  }

}  // namespace PdfiumHost.Tests
