// Plays the show's music as the page hands it over: interleaved stereo
// chunks queued in order, silence when the queue runs dry. Reports how many
// frames of the queue it has played (the page's show clock follows that)
// and the mean square level of each window of the music it played (the
// silence of an empty queue is not counted), in 16-bit units.
const LEVEL_WINDOW = 22050;  // frames per level window (half a second at 44.1 kHz)

class ShowMusicPlayer extends AudioWorkletProcessor {
  constructor() {
    super();
    this.queue = [];
    this.offset = 0;
    this.played = 0;
    this.generation = 0;
    this.quanta = 0;
    this.levelSum = 0;
    this.levelFrames = 0;
    this.port.onmessage = (event) => {
      const m = event.data;
      if (m.flush) {
        this.queue = [];
        this.offset = 0;
        this.played = 0;
        this.generation = m.generation;
      }
      if (m.chunk && m.generation === this.generation) this.queue.push(m.chunk);
    };
  }

  process(inputs, outputs) {
    const left = outputs[0][0];
    const right = outputs[0][1] || left;
    const n = left.length;
    let i = 0;
    while (i < n && this.queue.length > 0) {
      const chunk = this.queue[0];
      const frames = chunk.length / 2;
      const take = Math.min(n - i, frames - this.offset);
      for (let k = 0; k < take; k++) {
        const a = chunk[2 * (this.offset + k)];
        const b = chunk[2 * (this.offset + k) + 1];
        left[i + k] = a;
        right[i + k] = b;
        this.levelSum += (a * a + b * b) * 0.5 * 32768 * 32768;
      }
      i += take;
      this.levelFrames += take;
      this.offset += take;
      if (this.offset >= frames) {
        this.queue.shift();
        this.offset = 0;
      }
    }
    this.played += i;
    for (; i < n; i++) {
      left[i] = 0;
      right[i] = 0;
    }
    const report = { played: this.played, generation: this.generation, time: currentTime };
    if (this.levelFrames >= LEVEL_WINDOW) {
      report.level = this.levelSum / this.levelFrames;
      this.levelSum = 0;
      this.levelFrames = 0;
    }
    if (++this.quanta % 4 === 0 || report.level !== undefined) this.port.postMessage(report);
    return true;
  }
}

registerProcessor('show-music-player', ShowMusicPlayer);
