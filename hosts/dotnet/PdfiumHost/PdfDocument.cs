// An open document: the handle from one of the three loads, and whatever the engine reads
// through until the document is closed (a pinned memory block, or a custom reader whose
// delegate must stay alive).
using System;
using System.Runtime.InteropServices;

namespace PdfiumHost {

  // A failed load with the engine's error code: 2 file, 3 format, 4 password, 5 security
  // handler.
  public sealed class PdfLoadException : Exception {
    public PdfLoadException(ulong code)
        : base("the document could not be opened (error " + code + ")") {
      Code = code;
    }
    public ulong Code { get; private set; }
  }

  public sealed class PdfDocument : NativeObject {
    GCHandle pinned_;

    PdfDocument(IntPtr handle) : base(handle) {}

    static PdfDocument Loaded(IntPtr handle, ulong error) {
      if (handle == IntPtr.Zero)
        throw new PdfLoadException(error);
      return new PdfDocument(handle);
    }

    public static PdfDocument OpenFile(string path, string password = null) {
      Native.PDFium_InitLibrary();
      ulong error;
      IntPtr handle = Native.PDFium_LoadDocument(path, password, out error);
      return Loaded(handle, error);
    }

    // The engine reads the block in place, so the array stays pinned until Dispose.
    public static PdfDocument OpenMemory(byte[] data, string password = null) {
      Native.PDFium_InitLibrary();
      GCHandle pinned = GCHandle.Alloc(data, GCHandleType.Pinned);
      ulong error;
      IntPtr handle = Native.PDFium_LoadMemDocument(pinned.AddrOfPinnedObject(), data.Length,
                                                    password, out error);
      if (handle == IntPtr.Zero)
        pinned.Free();
      PdfDocument document = Loaded(handle, error);
      document.pinned_ = pinned;
      return document;
    }

    public static PdfDocument OpenReader(CustomReader reader, string password = null) {
      Native.PDFium_InitLibrary();
      ulong error;
      IntPtr handle = Native.PDFium_LoadCustomDocument(reader.Record, password, out error);
      PdfDocument document = Loaded(handle, error);
      document.Reader = reader;
      return document;
    }

    // The reader the engine reads this document through: held here until the document is
    // closed, so its delegate cannot be collected while the engine may call it.
    public CustomReader Reader { get; private set; }

    public int PageCount {
      get { return Native.PDFium_GetPageCount(Handle); }
    }

    public ulong Permissions {
      get { return Native.PDFium_GetDocPermissions(Handle); }
    }

    // Width and height in points of the page at `index`, without loading it.
    public bool PageSize(int index, out double width, out double height) {
      return Native.PDFium_GetPageSizeByIndex(Handle, index, out width, out height) == 1;
    }

    // The value of an information dictionary entry such as "Title"; null without a dictionary.
    public string MetaText(string key) {
      return NativeStrings.DecodeUtf16(NativeStrings.Fetch(
          (buffer, length) => Native.PDFium_GetMetaText(Handle, key, buffer, length)));
    }

    public PdfPage LoadPage(int index) {
      IntPtr page = Native.PDFium_LoadPage(Handle, index);
      if (page == IntPtr.Zero)
        throw new ArgumentOutOfRangeException("index", "no page " + index);
      return new PdfPage(page);
    }

    // Closes the document; only then may the memory block or the reader go.
    protected override void Close(IntPtr handle) {
      Native.PDFium_CloseDocument(handle);
      if (pinned_.IsAllocated)
        pinned_.Free();
      Reader = null;
    }
  }

}  // namespace PdfiumHost
