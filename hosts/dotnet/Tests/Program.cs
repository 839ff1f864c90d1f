// The managed test program: runs every family's tests through the P/Invoke layer and prints
// "N passed, N failed" last; exits non-zero on any failure.
//   mono ManagedTests.exe [--corpus DIR]
using System;

namespace PdfiumHost.Tests {

  static class Program {
    static int Main(string[] args) {
      string corpus = Environment.GetEnvironmentVariable("PDFIUM_CORPUS_DIR");
      for (int i = 0; i + 1 < args.Length; ++i) {
        if (args[i] == "--corpus")
          corpus = args[i + 1];
      }
      TestRunner runner = new TestRunner();
      runner.Run("start-up: the flag follows PDFium_InitLibrary", () => {
        Check.Equal((byte)0, Native.PDFium_IsInitCompleted(), "before start-up");
        Native.PDFium_InitLibrary();
        Native.PDFium_InitLibrary();
        Check.Equal((byte)1, Native.PDFium_IsInitCompleted(), "after start-up");
      });
      try {
        DocumentTests.Register(runner);
        PageTests.Register(runner);
        RenderTests.Register(runner);
        NavigationTests.Register(runner);
        TextTests.Register(runner);
        FormTests.Register(runner);
        BadInputTests.Register(runner);
        ThreadTests.Register(runner);
        CorpusTests.Register(runner, corpus);
      } finally {
        Fixtures.RemoveTempDirectory();
      }
      Console.WriteLine(runner.Summary());
      return runner.Failed == 0 ? 0 : 1;
    }
  }

}  // namespace PdfiumHost.Tests
