// Rendering through the managed layer: RenderPageToByteArray with its explicit-layout
// request and result records (whole page, clip, background, anti-aliasing), and bitmaps over
// host memory, unmanaged and pinned managed, in every pixel format.
using System;
using System.Runtime.InteropServices;

namespace PdfiumHost.Tests {

  static class RenderTests {
    const uint kRed = 0xFFFF0000;
    const uint kWhite = 0xFFFFFFFF;

    public static void Register(TestRunner runner) {
      runner.Run("render: whole page into a library buffer", () => {
        Check.Equal(112, Marshal.SizeOf(typeof(RenderPageRequest)), "request record size");
        Check.Equal(24, Marshal.SizeOf(typeof(RenderPageResult)), "result record size");
        Fixtures.WithPage(Fixtures.Basic(), 0, (document, page) => {
          RenderPageRequest request = Request(page, 612, 792);
          IntPtr result = Native.RenderPageToByteArray(ref request);
          Check.True(result != IntPtr.Zero, "a result");
          if (result == IntPtr.Zero)
            return;
          RenderPageResult record =
              (RenderPageResult)Marshal.PtrToStructure(result, typeof(RenderPageResult));
          Check.Equal(612 * 4, record.stride, "stride");
          Check.Equal(612, record.width, "width");
          Check.Equal(792, record.height, "height");
          Check.Equal((612 * 4 + 8) * (792 + 8), record.buffer_size, "buffer size");
          Check.Equal(kRed, ReadPixel(record.buffer, record.stride, 200, 142),
                      "inside the rectangle");
          Check.Equal(kWhite, ReadPixel(record.buffer, record.stride, 10, 780), "background");
          Native.FPDFFreeMemory(result);

          PageImage image = page.Render(100, 50);
          Check.Equal(100, image.Width, "small width");
          Check.Equal(50, image.Height, "small height");
        });
      });

      runner.Run("render: a clip is lowered to the page image and written back", () => {
        Fixtures.WithPage(Fixtures.Basic(), 0, (document, page) => {
          RenderPageRequest request = Request(page, 612, 792);
          request.clip = 1;
          request.clip_x = 150;
          request.clip_y = 100;
          request.clip_width = 600;
          request.clip_height = 50;
          request.background = unchecked((int)0xFF0000FF);
          PageImage image = PageImage.Render(ref request);
          Check.Equal(612 - 150, request.clip_width, "lowered clip width written back");
          Check.Equal(50, request.clip_height, "clip height kept");
          Check.True(image != null, "a clipped image");
          if (image == null)
            return;
          Check.Equal(462, image.Width, "clip image width");
          Check.Equal(kRed, image.Pixel(50, 42), "page pixel (200, 142) at clip (50, 42)");
          Check.Equal(0xFF0000FFu, image.Pixel(400, 25),
                      "blue background right of the rectangle: a render paints no page white");

          request.clip_x = -10;
          request.clip_width = 50;
          PageImage background = PageImage.Render(ref request);
          Check.Equal(50, request.clip_width, "negative clip origin leaves the request alone");
          Check.Equal(0xFF0000FFu, background.Pixel(25, 25), "only the background");
        });
      });

      runner.Run("render: null page and refused sizes give no result", () => {
        RenderPageRequest request = new RenderPageRequest();
        request.output_width = 10;
        request.output_height = 10;
        Check.Equal(IntPtr.Zero, Native.RenderPageToByteArray(ref request), "null page");
        Fixtures.WithPage(Fixtures.Basic(), 0, (document, page) => {
          foreach (int[] size in new[] { new[] { 0, 10 }, new[] { 10, -1 } }) {
            RenderPageRequest refused = Request(page, size[0], size[1]);
            Check.Equal(IntPtr.Zero, Native.RenderPageToByteArray(ref refused),
                        "size " + size[0] + " x " + size[1]);
          }
        });
        Native.FPDFFreeMemory(IntPtr.Zero);
      });

      runner.Run("render: anti-aliasing changes only edge pixels", () => {
        Fixtures.WithPage(Fixtures.Basic(), 0, (document, page) => {
          PageImage smooth = page.Render(306, 396, -1, true);
          PageImage sharp = page.Render(306, 396, -1, false);
          Check.Equal(smooth.Pixel(100, 71), sharp.Pixel(100, 71), "inside the rectangle");
          // A row through the text: grey levels at glyph edges only when anti-aliased.
          Check.True(HasGrey(smooth, 140), "anti-aliased text has grey edges");
          Check.True(!HasGrey(sharp, 140), "aliased text has only full pixels");
        });
      });

      runner.Run("render: bitmaps over host memory in every format", () => {
        Fixtures.WithPage(Fixtures.Basic(), 0, (document, page) => {
          int[] bytes_per_pixel = { 0, 1, 3, 4, 4 };
          for (int format = 1; format <= 4; ++format) {
            int stride = (612 * bytes_per_pixel[format] + 3) / 4 * 4;
            IntPtr memory = Marshal.AllocHGlobal(stride * 792);
            try {
              IntPtr bitmap = Native.PDFium_CreateBitmap(612, 792, format, memory, stride);
              string what = "format " + format;
              Check.True(bitmap != IntPtr.Zero, what + " bitmap");
              Check.Equal(memory, Native.PDFium_GetBitmapBuffer(bitmap),
                          what + " uses host memory");
              Check.Equal(stride, Native.PDFium_GetBitmapStride(bitmap), what + " stride");
              Native.PDFium_FillRectBitmap(bitmap, 0, 0, 612, 792, 0xFFFFFFFFUL);
              Native.PDFium_RenderPageBitmap(bitmap, page.Handle, 0, 0, 612, 792, 0, 0);
              Native.PDFium_DestroyBitmap(bitmap);
              int at = 142 * stride + 200 * bytes_per_pixel[format];
              if (format == 1) {
                Check.Equal((byte)76, Marshal.ReadByte(memory, at), what + " grey of red");
              } else {
                Check.Equal((byte)0, Marshal.ReadByte(memory, at), what + " blue");
                Check.Equal((byte)255, Marshal.ReadByte(memory, at + 2), what + " red");
              }
              Check.Equal((byte)255, Marshal.ReadByte(memory, 780 * stride + 10), what + " white");
            } finally {
              Marshal.FreeHGlobal(memory);
            }
          }
        });
      });

      runner.Run("render: a pinned managed array, engine memory, fills", () => {
        Fixtures.WithPage(Fixtures.Basic(), 0, (document, page) => {
          byte[] pixels = new byte[100 * 50 * 4];
          GCHandle pinned = GCHandle.Alloc(pixels, GCHandleType.Pinned);
          try {
            IntPtr bitmap = Native.PDFium_CreateBitmap(100, 50, 4, pinned.AddrOfPinnedObject(), 0);
            Check.Equal(400, Native.PDFium_GetBitmapStride(bitmap), "engine stride for width 100");
            // Page pixels (100, 50) to (199, 99) of a 1000 by 800 image.
            Native.PDFium_RenderPageBitmap(bitmap, page.Handle, -100, -50, 1000, 800, 0, 0);
            Native.PDFium_FillRectBitmap(bitmap, 90, 40, 20, 20, 0x1FF00FF00UL);
            Native.PDFium_DestroyBitmap(bitmap);
          } finally {
            pinned.Free();
          }
          Check.Equal(0u, BitConverter.ToUInt32(pixels, 0), "unpainted pixels stay transparent");
          Check.Equal(0xFF00FF00u, BitConverter.ToUInt32(pixels, (45 * 100 + 95) * 4),
                      "the fill ignores the colour's upper 32 bits");

          IntPtr engine = Native.PDFium_CreateBitmap(5, 5, 4, IntPtr.Zero, 0);
          Native.PDFium_FillRectBitmap(engine, 0, 0, 5, 5, 0x80FF0000UL);
          IntPtr buffer = Native.PDFium_GetBitmapBuffer(engine);
          Check.Equal(0x80FF0000u, (uint)Marshal.ReadInt32(buffer, 0), "half-transparent red");
          Native.PDFium_DestroyBitmap(engine);
          foreach (int format in new[] { 0, 5, -1 }) {
            Check.Equal(IntPtr.Zero, Native.PDFium_CreateBitmap(10, 10, format, IntPtr.Zero, 0),
                        "format " + format + " refused");
          }
          Check.Equal(IntPtr.Zero, Native.PDFium_CreateBitmap(32768, 32768, 4, IntPtr.Zero, 0),
                      "4 GiB refused");
        });
      });
    }

    public static RenderPageRequest Request(PdfPage page, int width, int height) {
      RenderPageRequest request = new RenderPageRequest();
      request.page = page.Handle;
      request.output_width = width;
      request.output_height = height;
      request.antialias = 1;
      request.background = -1;
      return request;
    }

    static bool HasGrey(PageImage image, int row) {
      for (int x = 0; x < image.Width; ++x) {
        byte blue = (byte)image.Pixel(x, row);
        if (blue != 0 && blue != 255)
          return true;
      }
      return false;
    }

    static uint ReadPixel(IntPtr buffer, int stride, int x, int y) {
      return (uint)Marshal.ReadInt32(buffer, y * stride + x * 4);
    }
  }

}  // namespace PdfiumHost.Tests
