// A small PNG encoder for rendered pages: 8-bit RGBA, no filtering, the image data
// compressed by DeflateStream inside a zlib frame (header and Adler-32 written here).
using System;
using System.IO;
using System.IO.Compression;
using System.Text;

namespace PdfiumHost {

  public static class PngWriter {
    static readonly uint[] crc_table_ = CrcTable();

    public static void Write(string path, PageImage image) {
      using (FileStream file = File.Create(path)) Write(file, image);
    }

    public static void Write(Stream output, PageImage image) {
      output.Write(new byte[] { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A }, 0, 8);
      byte[] header = new byte[13];
      PutBigEndian(header, 0, (uint)image.Width);
      PutBigEndian(header, 4, (uint)image.Height);
      header[8] = 8;  // bits per channel
      header[9] = 6;  // RGBA
      Chunk(output, "IHDR", header);
      Chunk(output, "IDAT", Zlib(Scanlines(image)));
      Chunk(output, "IEND", new byte[0]);
    }

    // Each row: filter byte 0, then the pixels turned from BGRA into RGBA.
    static byte[] Scanlines(PageImage image) {
      int row_bytes = image.Width * 4;
      byte[] lines = new byte[(long)(row_bytes + 1) * image.Height];
      for (int y = 0; y < image.Height; ++y) {
        int from = y * row_bytes;
        int to = y * (row_bytes + 1) + 1;
        for (int x = 0; x < row_bytes; x += 4) {
          lines[to + x] = image.Pixels[from + x + 2];
          lines[to + x + 1] = image.Pixels[from + x + 1];
          lines[to + x + 2] = image.Pixels[from + x];
          lines[to + x + 3] = image.Pixels[from + x + 3];
        }
      }
      return lines;
    }

    static byte[] Zlib(byte[] data) {
      using (MemoryStream frame = new MemoryStream()) {
        frame.WriteByte(0x78);
        frame.WriteByte(0x9C);
        using (DeflateStream deflate = new DeflateStream(frame, CompressionLevel.Optimal, true)) {
          deflate.Write(data, 0, data.Length);
        }
        byte[] adler = new byte[4];
        PutBigEndian(adler, 0, Adler32(data));
        frame.Write(adler, 0, 4);
        return frame.ToArray();
      }
    }

    static uint Adler32(byte[] data) {
      uint a = 1, b = 0;
      foreach (byte value in data) {
        a = (a + value) % 65521;
        b = (b + a) % 65521;
      }
      return (b << 16) | a;
    }

    static void Chunk(Stream output, string type, byte[] data) {
      byte[] length = new byte[4];
      PutBigEndian(length, 0, (uint)data.Length);
      output.Write(length, 0, 4);
      byte[] type_bytes = Encoding.ASCII.GetBytes(type);
      output.Write(type_bytes, 0, 4);
      output.Write(data, 0, data.Length);
      uint crc = Crc(Crc(0xFFFFFFFF, type_bytes), data) ^ 0xFFFFFFFF;
      byte[] crc_bytes = new byte[4];
      PutBigEndian(crc_bytes, 0, crc);
      output.Write(crc_bytes, 0, 4);
    }

    static uint Crc(uint crc, byte[] data) {
      foreach (byte value in data) crc = crc_table_[(crc ^ value) & 0xFF] ^ (crc >> 8);
      return crc;
    }

    static uint[] CrcTable() {
      uint[] table = new uint[256];
      for (uint n = 0; n < 256; ++n) {
        uint c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320 ^ (c >> 1) : c >> 1;
        table[n] = c;
      }
      return table;
    }

    static void PutBigEndian(byte[] target, int at, uint value) {
      target[at] = (byte)(value >> 24);
      target[at + 1] = (byte)(value >> 16);
      target[at + 2] = (byte)(value >> 8);
      target[at + 3] = (byte)value;
    }
  }

}  // namespace PdfiumHost
