// The entry points of each family whose tests run only when the library exports all of them.
using System.Linq;

namespace PdfiumHost.Tests {

  static class Families {
    public static readonly string[] Navigation = {
      "PDFium_GetBookmarkFirstChild", "PDFium_GetBookmarkNextSibling",
      "PDFium_GetBookmarkAction",     "PDFium_GetBookmarkDest",
      "PDFium_GetBookmarkTitle",      "PDFium_GetActionDest",
      "PDFium_GetActionFilePath",     "PDFium_GetActionURIPath",
      "PDFium_GetActionType",         "PDFium_GetDestPageIndex",
      "PDFium_GetDestView",           "PDFium_GetLinkAtPoint",
      "PDFium_GetLinkAction",         "PDFium_GetLinkDest",
    };

    public static readonly string[] Text = {
      "PDFium_LoadTextPage",          "PDFium_CloseTextPage",
      "PDFium_CountTextChars",        "PDFium_GetText",
      "PDFium_GetTextFontSize",       "PDFium_GetTextCharBox",
      "PDFium_GetTextCharIndexAtPos", "PDFium_CountTextRects",
      "PDFium_GetTextRect",           "PDFium_FindTextStart",
      "PDFium_FindTextNext",          "PDFium_FindTextPrev",
      "PDFium_GetTextSchResultIndex", "PDFium_GetTextSchCount",
      "PDFium_FindTextClose",
    };

    // Form environments, page registration, highlighting and the library's own record.
    public static readonly string[] FormEnvironments = {
      "PDFium_FPDFDOCInitFormFillEnvironment",
      "PDFium_FORMOnAfterLoadPage",
      "PDFium_SetFormFieldHighlightColor",
      "PDFium_SetFormFieldHighlightAlpha",
      "GetFPDFForm",
    };

    // Those and the document and page actions.
    public static readonly string[] Forms = FormEnvironments
                                                .Concat(new[] {
                                                  "PDFium_FORMDoPageAAction",
                                                  "PDFium_DoDocumentAAction",
                                                  "PDFium_FORMDoDocumentJSAction",
                                                  "PDFium_FORMDoDocumentOpenAction",
                                                })
                                                .ToArray();
  }

}  // namespace PdfiumHost.Tests
