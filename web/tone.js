// The tone controls: the Linux build's tone options as a check box, three
// sliders and a colour, with the options that give the same tone on Linux.
'use strict';
const ToneDefaults = { auto: false, gamma: 1, contrast: 0, brightness: 0, background: '#ffffff' };

class ToneControls {
  // box holds the controls; changed() is called as any of them moves.
  constructor(box, changed) {
    const $ = (id) => box.querySelector(`#${id}`);
    this.inputs = { auto: $('tone-auto'), gamma: $('gamma'), contrast: $('contrast'), brightness: $('brightness'),
      background: $('background') };
    this.shown = { gamma: $('gamma-value'), contrast: $('contrast-value'), brightness: $('brightness-value') };
    this.line = $('tone-options');
    for (const input of Object.values(this.inputs)) {
      input.addEventListener('input', () => {
        this.render();
        changed();
      });
    }
    $('tone-reset').onclick = () => {
      this.reset();
      changed();
    };
    this.render();
  }

  // The values as the Linux options take them. The gamma slider runs over
  // powers of ten, -1 to 1, and gives two significant digits: 0.1 to 10.
  get() {
    const { auto, gamma, contrast, brightness, background } = this.inputs;
    return { auto: auto.checked, gamma: Number((10 ** Number(gamma.value)).toPrecision(2)),
      contrast: Number(contrast.value), brightness: Number(brightness.value), background: background.value.toLowerCase() };
  }

  // For the program's side: auto levels (0 or 1), gamma, contrast,
  // brightness, the background's red, green and blue.
  values() {
    const tone = this.get();
    const rgb = [1, 3, 5].map((at) => parseInt(tone.background.slice(at, at + 2), 16));
    return [tone.auto ? 1 : 0, tone.gamma, tone.contrast, tone.brightness, ...rgb];
  }

  // The Linux options that give this tone, those at their defaults left out.
  options() {
    const tone = this.get();
    const options = [];
    if (tone.auto) options.push('--tone=auto');
    for (const name of ['gamma', 'contrast', 'brightness', 'background'])
      if (tone[name] !== ToneDefaults[name]) options.push(`--${name}=${tone[name]}`);
    return options;
  }

  reset() {
    const { auto, gamma, contrast, brightness, background } = this.inputs;
    auto.checked = false;
    gamma.value = 0;
    contrast.value = brightness.value = 0;
    background.value = ToneDefaults.background;
    this.render();
  }

  render() {
    const tone = this.get();
    for (const name in this.shown) this.shown[name].textContent = tone[name];
    const options = this.options();
    this.line.textContent = options.length ? `As pexlo ${options.join(' ')} on Linux.` : 'No tone: pictures as they are.';
  }
}
