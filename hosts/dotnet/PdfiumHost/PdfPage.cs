// A loaded page: its size in points and its renders into managed pixels. Close text pages
// made from it before disposing it.
using System;

namespace PdfiumHost {

  public sealed class PdfPage : NativeObject {
    internal PdfPage(IntPtr handle) : base(handle) {}

    public double Width {
      get { return Native.PDFium_GetPageWidth(Handle); }
    }

    public double Height {
      get { return Native.PDFium_GetPageHeight(Handle); }
    }

    // The whole page at `width` by `height` pixels over `background` (0xAARRGGBB), with the
    // fields of `form` drawn over it when given.
    public PageImage Render(int width, int height, int background = -1, bool antialias = true,
                            IntPtr form = default(IntPtr)) {
      RenderPageRequest request = new RenderPageRequest();
      request.page = Handle;
      request.output_width = width;
      request.output_height = height;
      request.form = form;
      request.antialias = (byte)(antialias ? 1 : 0);
      request.background = background;
      return PageImage.Render(ref request);
    }

    public PdfText LoadText() {
      return new PdfText(Native.PDFium_LoadTextPage(Handle));
    }

    protected override void Close(IntPtr handle) {
      Native.PDFium_ClosePage(handle);
    }
  }

}  // namespace PdfiumHost
