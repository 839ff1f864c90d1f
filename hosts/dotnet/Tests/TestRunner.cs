// A minimal test runner: named cases, expectations that record failures instead of stopping
// the case, skips with their reason, and a summary line "N passed, N failed".
using System;
using System.Collections.Generic;
using System.Linq;
using System.Reflection;
using System.Runtime.InteropServices;

namespace PdfiumHost.Tests {

  public static class Check {
    [ThreadStatic]
    static List<string> failures_;

    internal static List<string> Begin() {
      failures_ = new List<string>();
      return failures_;
    }

    static void Fail(string what) {
      if (failures_ == null)
        throw new InvalidOperationException("check outside a test: " + what);
      lock (failures_) failures_.Add(what);
    }

    public static void True(bool condition, string what) {
      if (!condition)
        Fail(what);
    }

    public static void Equal<T>(T expected, T actual, string what) {
      if (!EqualityComparer<T>.Default.Equals(expected, actual)) {
        Fail(string.Format("{0}: expected {1}, got {2}", what, expected, actual));
      }
    }

    public static void Near(double expected, double actual, double tolerance, string what) {
      if (!(Math.Abs(expected - actual) <= tolerance)) {
        Fail(string.Format("{0}: expected {1} +- {2}, got {3}", what, expected, tolerance, actual));
      }
    }

    // Checks made on other threads report through the test's own list.
    public static Action<string> Reporter() {
      List<string> failures = failures_;
      return what => { lock (failures) failures.Add(what); };
    }
  }

  public sealed class TestRunner {
    int passed_;
    int failed_;

    public void Run(string name, Action test) {
      List<string> failures = Check.Begin();
      try {
        test();
      } catch (Exception e) {
        failures.Add("threw " + e);
      }
      if (failures.Count == 0) {
        ++passed_;
        return;
      }
      ++failed_;
      Console.WriteLine("FAIL {0}", name);
      foreach (string failure in failures) Console.WriteLine("    {0}", failure);
    }

    public void Skip(string name, string reason) {
      Console.WriteLine("SKIP {0}: {1}", name, reason);
    }

    // Runs `test` when every entry point named in `entry_points` is exported by the library,
    // else reports the skip with the missing names.
    public void RunWith(string[] entry_points, string name, Action test) {
      string[] missing = Missing(entry_points);
      if (missing.Length > 0) {
        Skip(name, "libpdfium.so does not export " + string.Join(", ", missing));
        return;
      }
      Run(name, test);
    }

    public static bool Exports(string[] entry_points) {
      return Missing(entry_points).Length == 0;
    }

    static string[] Missing(string[] entry_points) {
      return entry_points.Where(name => !Exported(name)).ToArray();
    }

    static bool Exported(string entry_point) {
      MethodInfo method = typeof(Native).GetMethod(entry_point);
      if (method == null)
        return false;
      try {
        Marshal.Prelink(method);
        return true;
      } catch (EntryPointNotFoundException) {
        return false;
      }
    }

    public int Failed {
      get { return failed_; }
    }

    public string Summary() {
      return string.Format("{0} passed, {1} failed", passed_, failed_);
    }
  }

}  // namespace PdfiumHost.Tests
