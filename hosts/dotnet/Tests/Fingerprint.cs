// A short fingerprint of rendered pixels (64-bit FNV-1a), for comparing renders.
namespace PdfiumHost.Tests {

  static class Fingerprint {
    public static string Of(PageImage image) {
      ulong hash = 14695981039346656037UL;
      if (image != null) {
        foreach (byte value in image.Pixels) hash = (hash ^ value) * 1099511628211UL;
      }
      return hash.ToString("X16");
    }
  }

}  // namespace PdfiumHost.Tests
