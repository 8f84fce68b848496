/*
 * Turns interleaved float samples into a Vorbis stream in an Ogg file, or, when built without the
 * encoder, reports failure with a reason. Samples enter the analysis state in blocks, come out as
 * packets, gather into pages and reach the disk through writePage. The header packets must go
 * first, and an empty block at the end makes the encoder release what it still holds.
 */
#include "tools/soundsynth/OggVorbisWriter.h"

#include <cstdio>
#include <memory>

#ifdef FW_HAVE_VORBISENC
#include <vorbis/vorbisenc.h>
#endif

namespace synth {

#ifdef FW_HAVE_VORBISENC

bool canWriteOgg() { return true; }

bool writeOgg(const std::filesystem::path& file, int rate, int channels, std::span<const float> interleaved,
              float quality, std::string& error) {
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> out(std::fopen(file.c_str(), "wb"));
  if (!out) {
    error = "cannot write " + file.string();
    return false;
  }
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    error = "the encoder refused the format";
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "ENCODER", "fireworks soundsynth");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x46574b53);  // a fixed serial keeps the files reproducible
  bool ok = true;
  const auto writePage = [&](const ogg_page& page) {
    // After one short write ok stays false and later pages are skipped, but encoding runs on so
    // the cleanup below is still reached.
    ok = ok && std::fwrite(page.header, 1, size_t(page.header_len), out.get()) == size_t(page.header_len);
    ok = ok && std::fwrite(page.body, 1, size_t(page.body_len), out.get()) == size_t(page.body_len);
  };

  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  // Flushing closes the header pages here, because Vorbis audio has to begin on a fresh page.
  ogg_page page;
  while (ogg_stream_flush(&os, &page) != 0) writePage(page);

  const size_t frames = interleaved.size() / size_t(channels);
  constexpr size_t kBlock = 1024;
  for (size_t done = 0;;) {
    // For 2500 frames n runs 1024, 1024, 452, then 0. Empty input gives 0 at once and still ends
    // the stream properly.
    const size_t n = std::min(kBlock, frames - done);
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&vd, int(n));
      for (size_t i = 0; i < n; ++i) {
        for (int c = 0; c < channels; ++c) buffer[c][i] = interleaved[(done + i) * size_t(channels) + size_t(c)];
      }
    }
    vorbis_analysis_wrote(&vd, int(n));  // 0 marks the end
    done += n;
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      // No packet is taken here: the bitrate manager receives the block and hands out its packets
      // below.
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page) != 0) writePage(page);
      }
    }
    if (n == 0) break;
  }
  while (ogg_stream_flush(&os, &page) != 0) writePage(page);

  // Cleared in reverse order of setup, since the block refers to vd and vd refers to vi.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  if (!ok) error = "cannot write " + file.string();
  return ok;
}

#else

bool canWriteOgg() { return false; }

bool writeOgg(const std::filesystem::path&, int, int, std::span<const float>, float, std::string& error) {
  error = "this build has no Vorbis encoder (install libvorbis-dev and configure again)";
  return false;
}

#endif

}  // namespace synth
