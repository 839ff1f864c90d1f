// The document outline as a managed tree: titles and target pages of the bookmarks. The
// engine follows First and Next entries as the file has them, loops included, so the walk
// stops at an item it has met before and at a fixed depth and size.
using System;
using System.Collections.Generic;

namespace PdfiumHost {

  public sealed class Bookmark {
    public string Title;
    // The target page's index, -1 when the bookmark names none.
    public long PageIndex;
    public List<Bookmark> Children = new List<Bookmark>();
  }

  public static class Outline {
    const int kMaxDepth = 64;
    const int kMaxItems = 100000;

    public static List<Bookmark> Read(PdfDocument document) {
      HashSet<IntPtr> seen = new HashSet<IntPtr>();
      return Children(document.Handle, IntPtr.Zero, 0, seen);
    }

    static List<Bookmark> Children(IntPtr document, IntPtr parent, int depth,
                                   HashSet<IntPtr> seen) {
      List<Bookmark> items = new List<Bookmark>();
      if (depth >= kMaxDepth)
        return items;
      for (IntPtr item = Native.PDFium_GetBookmarkFirstChild(document, parent);
           item != IntPtr.Zero && seen.Count < kMaxItems && seen.Add(item);
           item = Native.PDFium_GetBookmarkNextSibling(document, item)) {
        IntPtr handle = item;
        Bookmark bookmark = new Bookmark();
        bookmark.Title = NativeStrings.DecodeUtf16(NativeStrings.Fetch(
            (buffer, length) => Native.PDFium_GetBookmarkTitle(handle, buffer, length)));
        bookmark.PageIndex =
            Native.PDFium_GetDestPageIndex(document, Native.PDFium_GetBookmarkDest(document, item));
        bookmark.Children = Children(document, item, depth + 1, seen);
        items.Add(bookmark);
      }
      return items;
    }
  }

}  // namespace PdfiumHost
