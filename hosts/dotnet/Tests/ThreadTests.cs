// Four managed threads render and extract text at once: on a document they share, and on
// documents each thread opens through one shared reader record whose managed delegate the
// engine calls on whichever thread holds the library's lock. Every result must match the
// single-threaded one.
using System;
using System.Collections.Generic;
using System.Threading;

namespace PdfiumHost.Tests {

  static class ThreadTests {
    const int kThreads = 4;
    const int kRounds = 6;

    public static void Register(TestRunner runner) {
      runner.Run("threads: four managed threads render and extract at once", () => {
        bool text = TestRunner.Exports(Families.Text);
        byte[] pdf = Fixtures.Text();
        HashSet<int> reading_threads = new HashSet<int>();
        CustomReader reader = new CustomReader(pdf.Length, (position, destination) => {
          lock (reading_threads) reading_threads.Add(Thread.CurrentThread.ManagedThreadId);
          Buffer.BlockCopy(pdf, (int)position, destination, 0, destination.Length);
          return true;
        });
        using (PdfDocument shared = PdfDocument.OpenMemory(Fixtures.Basic())) {
          string[] expected = { Work(shared, text), WorkThroughReader(reader, text) };
          Action<string> fail = Check.Reporter();
          Thread[] threads = new Thread[kThreads];
          for (int t = 0; t < kThreads; ++t) {
            int thread = t;
          threads[t] = new Thread(() => {
            try {
              for (int round = 0; round < kRounds; ++round) {
                int kind = (thread + round) % 2;
          string got = kind == 0 ? Work(shared, text) : WorkThroughReader(reader, text);
          if (got != expected[kind]) {
            fail("thread " + thread + " round " + round + ": " + got);
          }
          }
        }
        catch (Exception e) {
          fail("thread " + thread + " threw " + e);
        }
      });
      threads[t].Start();
    }
    foreach (Thread thread in threads) {
      Check.True(thread.Join(TimeSpan.FromSeconds(120)), "a thread finished");
    }
    Check.Equal(kThreads + 1, reading_threads.Count, "the reader ran on every thread");
    Check.Equal(0L, reader.Failures, "no failed reads");
  }
});
}

static string WorkThroughReader(CustomReader reader, bool text) {
  using (PdfDocument document = PdfDocument.OpenReader(reader)) return Work(document, text);
}

// A fingerprint of page 1: its rendered pixels and, when the library has text pages, its
// text.
static string Work(PdfDocument document, bool text) {
  using (PdfPage page = document.LoadPage(0)) {
    string result = Fingerprint.Of(page.Render(306, 396));
    if (text) {
      using (PdfText page_text = page.LoadText()) result += " " + page_text.AllText();
    }
    return result;
  }
}
}

}  // namespace PdfiumHost.Tests
