// The records of the host interface laid out to the byte as PDFium.h fixes them: the page
// buffer renderer's request (112 bytes) and result (24 bytes), and the engine's reader record
// (24 bytes), read back by tests.
using System;
using System.Runtime.InteropServices;

namespace PdfiumHost {

  // The input of RenderPageToByteArray. Reserved bytes are never read by the library.
  [StructLayout(LayoutKind.Explicit, Size = 112)]
  public struct RenderPageRequest {
    // The page to render; null gives a null result.
    [FieldOffset(0x08)]
    public IntPtr page;
    // Size in pixels of the whole page image.
    [FieldOffset(0x10)]
    public int output_width;
    [FieldOffset(0x14)]
    public int output_height;
    // Nonzero returns only the clip rectangle of the page image.
    [FieldOffset(0x20)]
    public byte clip;
    [FieldOffset(0x24)]
    public int clip_x;
    [FieldOffset(0x28)]
    public int clip_y;
    // Lowered to the page image's right and bottom edges and written back by the call.
    [FieldOffset(0x2c)]
    public int clip_width;
    [FieldOffset(0x30)]
    public int clip_height;
    // Form fields drawn over the page; IntPtr.Zero for none.
    [FieldOffset(0x38)]
    public IntPtr form;
    // Exactly 1 draws anti-aliased.
    [FieldOffset(0x44)]
    public byte antialias;
    // 0xAARRGGBB filled before drawing.
    [FieldOffset(0x4c)]
    public int background;
  }

  // The output of RenderPageToByteArray, read from the pointer it returns.
  [StructLayout(LayoutKind.Explicit, Size = 24)]
  public struct RenderPageResult {
    // Low 32 bits of (stride + 8) * (image height + 8).
    [FieldOffset(0x00)]
    public int buffer_size;
    [FieldOffset(0x04)]
    public int stride;
    [FieldOffset(0x08)]
    public int width;
    [FieldOffset(0x0c)]
    public int height;
    // BGRA pixels, rows top to bottom.
    [FieldOffset(0x10)]
    public IntPtr buffer;
  }

  // The engine's reader record as GetFPDF_FILEACCESS fills it.
  [StructLayout(LayoutKind.Explicit, Size = 24)]
  public struct FileAccessRecord {
    [FieldOffset(0x00)]
    public ulong file_length;
    [FieldOffset(0x08)]
    public IntPtr get_block;
    [FieldOffset(0x10)]
    public IntPtr param;
  }

}  // namespace PdfiumHost
