// Pages and coordinates through the managed layer: loading, sizes as doubles, and both
// conversions with their out-parameters, rotations and rounding.
using System;

namespace PdfiumHost.Tests {

  static class PageTests {
    public static void Register(TestRunner runner) {
      runner.Run("pages: load, sizes, independent handles", () => {
        using (PdfDocument document = PdfDocument.OpenMemory(Fixtures.Basic())) {
          Check.Equal(IntPtr.Zero, Native.PDFium_LoadPage(document.Handle, -1), "index -1");
          Check.Equal(IntPtr.Zero, Native.PDFium_LoadPage(document.Handle, 3),
                      "index past the end");
          double[,] sizes = { { 612, 792 }, { 300, 200 }, { 300, 400 } };
          for (int i = 0; i < 3; ++i) {
            using (PdfPage page = document.LoadPage(i)) {
              Check.Equal(sizes[i, 0], page.Width, "width of page " + i);
              Check.Equal(sizes[i, 1], page.Height, "height of page " + i);
            }
          }
          PdfPage first = document.LoadPage(0);
          PdfPage again = document.LoadPage(0);
          Check.True(first.Handle != again.Handle, "two loads give two handles");
          first.Dispose();
          Check.Equal(612.0, again.Width, "the second handle outlives the first");
          again.Dispose();
        }
      });

      runner.Run("pages: page to device and back", () => {
        Fixtures.WithPage(Fixtures.Basic(), 0, (document, page) => {
          // rotation, rectangle, page point, device point
          int[,] cases = {
            { 0, 0, 0, 612, 792, 0, 0, 0, 792 },         { 0, 0, 0, 612, 792, 100, 700, 100, 92 },
            { 0, 0, 0, 1224, 1584, 100, 700, 200, 184 }, { 0, 10, 20, 612, 792, 0, 0, 10, 812 },
            { 1, 0, 0, 792, 612, 0, 0, 0, 0 },           { 1, 0, 0, 792, 612, 100, 700, 700, 100 },
            { 2, 0, 0, 612, 792, 100, 700, 512, 700 },   { 3, 0, 0, 792, 612, 100, 700, 92, 512 },
            { 5, 0, 0, 792, 612, 100, 700, 700, 100 },
          };
          for (int i = 0; i < cases.GetLength(0); ++i) {
            int x, y;
            int ok = Native.PDFium_PageToDevice(page.Handle, cases[i, 1], cases[i, 2], cases[i, 3],
                                                cases[i, 4], cases[i, 0], cases[i, 5], cases[i, 6],
                                                out x, out y);
            string what = "case " + i;
            Check.Equal(1, ok, what + " result");
            Check.Equal(cases[i, 7], x, what + " device x");
            Check.Equal(cases[i, 8], y, what + " device y");
          }
          int rx, ry;
          Native.PDFium_PageToDevice(page.Handle, 0, 0, 612, 792, 0, 10.5, 791.5, out rx, out ry);
          Check.Equal(11, rx, "halves round away from zero (x)");
          Check.Equal(1, ry, "halves round away from zero (y)");
          Native.PDFium_PageToDevice(page.Handle, -20, 0, 612, 792, 0, 9.5, 0, out rx, out ry);
          Check.Equal(-11, rx, "negative half");

          double px, py;
          Check.Equal(
              1,
              Native.PDFium_DeviceToPage(page.Handle, 0, 0, 612, 792, 0, 100, 92, out px, out py),
              "device to page");
          Check.Near(100.0, px, 1e-3, "page x");
          Check.Near(700.0, py, 1e-3, "page y");
          Native.PDFium_DeviceToPage(page.Handle, 0, 0, 0, 792, 0, 7, 9, out px, out py);
          Check.Equal(7.0, px, "size x 0 gives the device point back (x)");
          Check.Equal(9.0, py, "size x 0 gives the device point back (y)");
        });
      });

      runner.Run("pages: a crop box and a rotated page map onto the device rectangle", () => {
        using (PdfDocument document = PdfDocument.OpenMemory(Fixtures.Basic())) {
          PdfPage cropped = document.LoadPage(2);
          PdfPage rotated = document.LoadPage(1);
          int x, y;
          Native.PDFium_PageToDevice(cropped.Handle, 0, 0, 300, 400, 0, 100, 100, out x, out y);
          Check.Equal(0, x, "crop box corner x");
          Check.Equal(400, y, "crop box corner y");
          Native.PDFium_PageToDevice(cropped.Handle, 0, 0, 300, 400, 0, 400, 500, out x, out y);
          Check.Equal(300, x, "opposite corner x");
          Check.Equal(0, y, "opposite corner y");
          // Rotate 90: the page's origin shows at the top-left corner.
          Native.PDFium_PageToDevice(rotated.Handle, 0, 0, 300, 200, 0, 0, 0, out x, out y);
          Check.Equal(0, x, "rotated origin x");
          Check.Equal(0, y, "rotated origin y");
          cropped.Dispose();
          rotated.Dispose();
        }
      });
    }
  }

}  // namespace PdfiumHost.Tests
