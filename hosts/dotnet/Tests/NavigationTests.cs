// Bookmarks, actions, destinations and links through the managed layer: the outline with
// its titles, the string getters' buffer protocol, 64-bit page indices and counts, the float
// parameters of a destination view, and hit tests on links.
using System;
using System.Collections.Generic;
using System.Linq;

namespace PdfiumHost.Tests {

  static class NavigationTests {
    public static void Register(TestRunner runner) {
      runner.RunWith(Families.Navigation, "navigation: the outline with titles and targets", () => {
        using (PdfDocument document = PdfDocument.OpenMemory(Fixtures.Navigation())) {
          List<Bookmark> outline = Outline.Read(document);
          Check.Equal("Chapter 1|Résumé|Web", string.Join("|", outline.Select(b => b.Title)),
                      "top-level titles, the tab read as a space");
          Check.Equal("1|2|-1", string.Join("|", outline.Select(b => b.PageIndex)), "target pages");
          Check.Equal(1, outline.Count > 0 ? outline[0].Children.Count : 0,
                      "children of chapter 1");
          if (outline.Count > 0 && outline[0].Children.Count > 0) {
            Check.Equal("Section 1.1", outline[0].Children[0].Title, "child title");
            Check.Equal(2L, outline[0].Children[0].PageIndex, "child target through its action");
          }
          IntPtr doc = document.Handle;
          Check.Equal(IntPtr.Zero, Native.PDFium_GetBookmarkNextSibling(doc, IntPtr.Zero),
                      "no sibling of the null bookmark");
          Check.Equal(IntPtr.Zero, Native.PDFium_GetBookmarkFirstChild(IntPtr.Zero, IntPtr.Zero),
                      "null document");
          Check.Equal(-1L, Native.PDFium_GetDestPageIndex(doc, IntPtr.Zero),
                      "no destination: -1 in all 64 bits");
        }
      });

      runner.RunWith(
          Families.Navigation, "navigation: an outline loop ends the managed walk", () => {
            byte[] pdf =
                PdfBuilder.WithPages(new[] { "/MediaBox [0 0 612 792]" }, "/Outlines 20 0 R")
                    .Object(20, "<< /Type /Outlines /First 21 0 R >>")
                    .Object(21, "<< /Title (A) /Next 22 0 R /First 21 0 R >>")
                    .Object(22, "<< /Title (B) /Next 21 0 R >>")
                    .Build();
            using (PdfDocument document = PdfDocument.OpenMemory(pdf)) {
              List<Bookmark> outline = Outline.Read(document);
              Check.Equal("A|B", string.Join("|", outline.Select(b => b.Title)), "each item once");
              Check.Equal(0, outline.Count > 0 ? outline[0].Children.Count : -1,
                          "an item that is its own child has none");
            }
          });

      runner.RunWith(
          Families.Navigation, "navigation: title buffers too short stay untouched", () => {
            using (PdfDocument document = PdfDocument.OpenMemory(Fixtures.Navigation())) {
              IntPtr first = Native.PDFium_GetBookmarkFirstChild(document.Handle, IntPtr.Zero);
              ulong size = Native.PDFium_GetBookmarkTitle(first, null, 0);
              Check.Equal(20UL, size, "nine characters and the terminator");
              byte[] short_buffer = Filled(19);
              Check.Equal(size, Native.PDFium_GetBookmarkTitle(first, short_buffer, 19),
                          "short buffer");
              Check.True(short_buffer.All(b => b == 0xAB), "a short buffer is not written");
              byte[] exact = Filled(20);
              Check.Equal(size, Native.PDFium_GetBookmarkTitle(first, exact, 20), "exact buffer");
              Check.Equal("Chapter 1", NativeStrings.DecodeUtf16(exact), "copied title");
              Check.True(exact[18] == 0 && exact[19] == 0, "two-byte terminator");
              Check.Equal(0UL, Native.PDFium_GetBookmarkTitle(IntPtr.Zero, exact, 20),
                          "null bookmark");
            }
          });

      runner.RunWith(Families.Navigation, "navigation: actions and destination views", () => {
        using (PdfDocument document = PdfDocument.OpenMemory(Fixtures.Navigation())) {
          IntPtr doc = document.Handle;
          IntPtr chapter = Native.PDFium_GetBookmarkFirstChild(doc, IntPtr.Zero);
          ExpectView(Native.PDFium_GetBookmarkDest(doc, chapter), 1, new float[] { 100, 700, 0 },
                     "chapter XYZ");
          IntPtr section = Native.PDFium_GetBookmarkFirstChild(doc, chapter);
          IntPtr go_to = Native.PDFium_GetBookmarkAction(section);
          Check.Equal(1UL, Native.PDFium_GetActionType(go_to), "go-to action");
          ExpectView(Native.PDFium_GetActionDest(doc, go_to), 5, new float[] { 10, 20, 30, 40 },
                     "section FitR, the fifth number ignored");

          IntPtr web = Native.PDFium_GetBookmarkNextSibling(
              doc, Native.PDFium_GetBookmarkNextSibling(doc, chapter));
          IntPtr uri = Native.PDFium_GetBookmarkAction(web);
          Check.Equal(3UL, Native.PDFium_GetActionType(uri), "URI action");
          Check.Equal(IntPtr.Zero, Native.PDFium_GetActionDest(doc, uri),
                      "a URI has no destination");
          Check.Equal(0UL, Native.PDFium_GetActionFilePath(uri, null, 0), "a URI names no file");
          Check.Equal("http://example.org/x", Uri(doc, uri), "absolute URI unchanged");
          byte[] short_buffer = Filled(20);
          Check.Equal(21UL, Native.PDFium_GetActionURIPath(doc, uri, short_buffer, 20),
                      "URI size with its zero byte");
          Check.True(short_buffer.All(b => b == 0xAB), "short URI buffer untouched");
          Check.Equal(0UL, Native.PDFium_GetActionURIPath(IntPtr.Zero, uri, null, 0),
                      "null document");

          float[] untouched = { -7, -7, -7, -7 };
          ulong count = 99;
          Check.Equal(0UL, Native.PDFium_GetDestView(IntPtr.Zero, out count, untouched),
                      "null view");
          Check.Equal(0UL, count, "null view count");
          Check.True(untouched.All(v => v == -7), "null view writes no parameter");
        }
      });

      runner.RunWith(Families.Navigation, "navigation: links under a point", () => {
        Fixtures.WithPage(Fixtures.Navigation(), 0, (document, page) => {
          IntPtr doc = document.Handle;
          IntPtr overlap = Native.PDFium_GetLinkAtPoint(page.Handle, 175, 175);
          Check.True(overlap != IntPtr.Zero, "a link where two overlap");
          Check.Equal(IntPtr.Zero, Native.PDFium_GetLinkAction(overlap), "the later link wins");
          IntPtr dest = Native.PDFium_GetLinkDest(doc, overlap);
          Check.Equal(1L, Native.PDFium_GetDestPageIndex(doc, dest), "its target page");
          ExpectView(dest, 3, new float[] { 500 }, "its FitH view");

          IntPtr edge = Native.PDFium_GetLinkAtPoint(page.Handle, 100, 100);
          IntPtr relative = Native.PDFium_GetLinkAction(edge);
          Check.Equal(3UL, Native.PDFium_GetActionType(relative), "URI link on its edge");
          Check.Equal("http://example.com/relative/page.html", Uri(doc, relative),
                      "relative URI with the base in front");
          Check.Equal(IntPtr.Zero, Native.PDFium_GetLinkDest(doc, edge), "a URI link has no dest");

          IntPtr launch =
              Native.PDFium_GetLinkAction(Native.PDFium_GetLinkAtPoint(page.Handle, 350, 350));
          Check.Equal(4UL, Native.PDFium_GetActionType(launch), "launch link");
          Check.Equal("app.exe",
                      NativeStrings.DecodeUtf8(NativeStrings.Fetch(
                          (b, l) => Native.PDFium_GetActionFilePath(launch, b, l))),
                      "launched file");
          Check.Equal(IntPtr.Zero, Native.PDFium_GetLinkAtPoint(page.Handle, 500, 500), "no link");
        });
      });
    }

    static string Uri(IntPtr document, IntPtr action) {
      return NativeStrings.DecodeUtf8(
          NativeStrings.Fetch((b, l) => Native.PDFium_GetActionURIPath(document, action, b, l)));
    }

    static byte[] Filled(int size) {
      return Enumerable.Repeat((byte)0xAB, size).ToArray();
    }

    // The view of `dest`: its zoom mode, and exactly the expected parameters written.
    static void ExpectView(IntPtr dest, ulong mode, float[] expected, string what) {
      float[] parameters = { -7, -7, -7, -7, -7 };
      ulong count;
      Check.Equal(mode, Native.PDFium_GetDestView(dest, out count, parameters), what + " mode");
      Check.Equal((ulong)expected.Length, count, what + " count");
      Check.Equal(string.Join(",", expected), string.Join(",", parameters.Take(expected.Length)),
                  what + " parameters");
      Check.Equal(-7f, parameters[4], what + " never a fifth parameter");
    }
  }

}  // namespace PdfiumHost.Tests
