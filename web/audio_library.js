// The page's Web Audio bridge, linked with --js-library. It only holds the
// browser's objects; which sound plays where is decided in C++
// (engine/web/WebAudioBackend), which calls these functions and hears back
// through rr_audio_decoded, rr_audio_effect_ended and rr_audio_music_ended.
//
// Graph: effect source (playbackRate = pitch) -> stereo panner (where the
// browser has one) -> its gain -> effects bus -> destination; music source ->
// music bus -> destination. A browser starts the context suspended until the
// user touches the page: the first pointer, key or touch event resumes it
// (unless the game paused the sound meanwhile).

mergeInto(LibraryManager.library, {
  $RRAudio: {
    ctx: null,
    musicBus: null,
    effectsBus: null,
    buffers: {},    // sound handle -> AudioBuffer
    pending: {},    // sound handle -> true while its decode runs
    voices: [],     // voice -> {src, id}
    music: null,    // {src, serial}
    paused: false,  // the game's pause (a hidden tab): no gesture resumes it
    everRan: false,
    quietly: function(promise) {
      if (promise && promise.catch) promise.catch(function() {});
    },
    stopSource: function(src) {
      src.onended = null;
      try { src.stop(); } catch (e) {}
      try { src.disconnect(); } catch (e) {}
    },
  },

  rr_audio_open__deps: ['$RRAudio'],
  rr_audio_open: function() {
    var A = RRAudio;
    var Context = typeof window !== 'undefined' && (window.AudioContext || window.webkitAudioContext);
    if (!Context) return 0;
    try {
      A.ctx = new Context();
    } catch (e) {
      return 0;
    }
    A.musicBus = A.ctx.createGain();
    A.musicBus.connect(A.ctx.destination);
    A.effectsBus = A.ctx.createGain();
    A.effectsBus.connect(A.ctx.destination);
    var noteState = function() { if (A.ctx.state === 'running') A.everRan = true; };
    A.ctx.onstatechange = noteState;
    noteState();
    var gesture = function() {
      if (!A.paused && A.ctx.state !== 'running') A.quietly(A.ctx.resume());
    };
    ['pointerdown', 'pointerup', 'mousedown', 'keydown', 'touchstart', 'touchend', 'click'].forEach(function(name) {
      window.addEventListener(name, gesture, {capture: true, passive: true});
    });
    return 1;
  },

  rr_audio_running__deps: ['$RRAudio'],
  rr_audio_running: function() {
    return RRAudio.ctx && RRAudio.ctx.state === 'running' ? 1 : 0;
  },

  rr_audio_played_seconds__deps: ['$RRAudio'],
  rr_audio_played_seconds: function() {
    return RRAudio.ctx && RRAudio.everRan ? RRAudio.ctx.currentTime : -1;
  },

  rr_audio_decode__deps: ['$RRAudio'],
  rr_audio_decode: function(sound, data, size) {
    var A = RRAudio;
    // decodeAudioData takes the ArrayBuffer over: a copy of the bytes, not a view of the heap.
    var bytes = HEAPU8.slice(data, data + size).buffer;
    A.pending[sound] = true;
    var answered = false;
    var answer = function(buffer) {
      if (answered) return;
      answered = true;
      if (!A.pending[sound]) return;  // released meanwhile
      delete A.pending[sound];
      if (buffer) A.buffers[sound] = buffer;
      _rr_audio_decoded(sound, buffer ? 1 : 0);
    };
    try {
      A.quietly(A.ctx.decodeAudioData(bytes, answer, function() { answer(null); }));
    } catch (e) {
      answer(null);
    }
  },

  rr_audio_release__deps: ['$RRAudio'],
  rr_audio_release: function(sound) {
    delete RRAudio.pending[sound];
    delete RRAudio.buffers[sound];
  },

  rr_audio_start_effect__deps: ['$RRAudio'],
  rr_audio_start_effect: function(voice, id, sound, loop, rate, pan, gain) {
    var A = RRAudio;
    var buffer = A.buffers[sound];
    if (A.voices[voice]) A.stopSource(A.voices[voice].src);
    A.voices[voice] = null;
    if (!buffer) return;
    var src = A.ctx.createBufferSource();
    src.buffer = buffer;
    src.loop = !!loop;
    src.playbackRate.value = rate;
    var level = A.ctx.createGain();
    level.gain.value = gain;
    level.connect(A.effectsBus);
    if (A.ctx.createStereoPanner) {
      var panner = A.ctx.createStereoPanner();
      panner.pan.value = pan;
      panner.connect(level);
      src.connect(panner);
    } else {
      src.connect(level);
    }
    var entry = {src: src, id: id};
    src.onended = function() {
      if (A.voices[voice] !== entry) return;
      A.voices[voice] = null;
      try { src.disconnect(); } catch (e) {}
      _rr_audio_effect_ended(voice, id);
    };
    A.voices[voice] = entry;
    src.start(0);
  },

  rr_audio_stop_effect__deps: ['$RRAudio'],
  rr_audio_stop_effect: function(voice) {
    var A = RRAudio;
    if (A.voices[voice]) A.stopSource(A.voices[voice].src);
    A.voices[voice] = null;
  },

  rr_audio_start_music__deps: ['$RRAudio'],
  rr_audio_start_music: function(sound, loop, serial) {
    var A = RRAudio;
    if (A.music) A.stopSource(A.music.src);
    A.music = null;
    var buffer = A.buffers[sound];
    if (!buffer) return;
    var src = A.ctx.createBufferSource();
    src.buffer = buffer;
    src.loop = !!loop;
    src.connect(A.musicBus);
    var entry = {src: src, serial: serial};
    src.onended = function() {
      if (A.music !== entry) return;
      A.music = null;
      try { src.disconnect(); } catch (e) {}
      _rr_audio_music_ended(serial);
    };
    A.music = entry;
    src.start(0);
  },

  rr_audio_stop_music__deps: ['$RRAudio'],
  rr_audio_stop_music: function() {
    var A = RRAudio;
    if (A.music) A.stopSource(A.music.src);
    A.music = null;
  },

  rr_audio_volumes__deps: ['$RRAudio'],
  rr_audio_volumes: function(music, effects) {
    var A = RRAudio;
    if (!A.ctx) return;
    A.musicBus.gain.value = music;
    A.effectsBus.gain.value = effects;
  },

  rr_audio_suspend__deps: ['$RRAudio'],
  rr_audio_suspend: function() {
    var A = RRAudio;
    A.paused = true;
    if (A.ctx) A.quietly(A.ctx.suspend());
  },

  rr_audio_resume__deps: ['$RRAudio'],
  rr_audio_resume: function() {
    var A = RRAudio;
    A.paused = false;
    // Without a gesture yet the browser keeps it suspended; the first gesture resumes it then.
    if (A.ctx) A.quietly(A.ctx.resume());
  },
});
