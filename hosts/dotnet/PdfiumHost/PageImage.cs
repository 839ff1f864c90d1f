// Pixels of one page render copied into managed memory: RenderPageToByteArray renders into a
// buffer the library allocates, the rows are copied out and the result goes back through
// FPDFFreeMemory at once.
using System;
using System.Runtime.InteropServices;

namespace PdfiumHost {

  public sealed class PageImage {
    PageImage(int width, int height, byte[] pixels) {
      Width = width;
      Height = height;
      Pixels = pixels;
    }

    public int Width { get; private set; }
    public int Height { get; private set; }
    // BGRA, straight alpha, 4 * Width bytes per row, rows top to bottom.
    public byte[] Pixels { get; private set; }

    // Renders `request` (the call may lower its clip size); null when the library returns
    // nothing.
    public static PageImage Render(ref RenderPageRequest request) {
      IntPtr result = Native.RenderPageToByteArray(ref request);
      if (result == IntPtr.Zero)
        return null;
      try {
        RenderPageResult record =
            (RenderPageResult)Marshal.PtrToStructure(result, typeof(RenderPageResult));
        int width = Math.Max(record.width, 0);
        int height = Math.Max(record.height, 0);
        byte[] pixels = new byte[(long)width * height * 4];
        for (int row = 0; row < height; ++row) {
          IntPtr source = new IntPtr(record.buffer.ToInt64() + (long)row * record.stride);
          Marshal.Copy(source, pixels, row * width * 4, width * 4);
        }
        return new PageImage(width, height, pixels);
      } finally {
        Native.FPDFFreeMemory(result);
      }
    }

    // The pixel at (x, y) as 0xAARRGGBB.
    public uint Pixel(int x, int y) {
      return BitConverter.ToUInt32(Pixels, (y * Width + x) * 4);
    }
  }

}  // namespace PdfiumHost
