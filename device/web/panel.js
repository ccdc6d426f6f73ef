'use strict';
// The panel beside the phone: the modes in effect, a first-use tip, the service's decisions for the last
// keys, and the button that copies a `tapvane sim` command that replays every key since the device
// booted, on the device as it was then, and so gives the text of the edit in front.
const Panel = (() => {
  const modesNode = document.getElementById('modes');
  const hint = document.getElementById('hint');
  const traceList = document.getElementById('trace-lines');
  const scriptNode = document.getElementById('script');
  const copyResult = document.getElementById('copy-result');
  const TRACE_SHOWN = 80;
  // The sim plays exactly the keys; afterwards it gives the device as much time as any pending double
  // click or hold needs, as the emulator's device had.
  const SETTLE_MS = 2000;
  const HINT_KEY = 'tapvane-first-use-hint-dismissed';

  let device = null; // the "device" message
  let replay = null; // the "replay" message: the boot's record and the executable that replays it
  let keyCount = 0;  // the key events the device got since it booted
  let traceNext = 0;

  function mode(name, on, label) {
    const item = modesNode.querySelector(`[data-mode="${name}"]`);
    item.classList.toggle('on', on);
    item.dataset.on = on ? 'true' : 'false';
    item.textContent = label;
  }

  function showModes(modes) {
    mode('caps', modes.capsLock, 'Caps Lock ' + (modes.capsLock ? 'on' : 'off'));
    const modifier = DeviceKeys.label(modes.selection.vk).replace('CapsLock', 'Caps Lock');
    mode('selection', modes.selection.on, `Selection (${modifier}) ${modes.selection.on ? 'on' : 'off'}`);
    mode('service', serviceActs(modes.service), serviceText(modes.service));
  }

  // Whether the service acts on the keys of the program in front: it runs, is enabled, and the program
  // is not on its exception list.
  function serviceActs(service) {
    return service.running && service.enabled && !service.excluded;
  }
  function serviceText(service) {
    if (!service.running) return 'Service not running';
    if (!service.enabled) return 'Service switched off';
    if (service.excluded) return `Service off for ${service.excluded.split('\\').pop()} (exception list)`;
    return 'Service active';
  }

  const ACTIONS = { 1: 'its option character', 2: 'its capital' };
  function showHint() {
    const settings = device?.settings;
    const action = ACTIONS[settings?.doubleClickAction];
    if (!action || localStorage.getItem(HINT_KEY)) return void (hint.hidden = true);
    const example = settings.doubleClickAction === 2 ? ', so \u201Chello\u201D typed fast gives \u201CheLo\u201D' : '';
    document.getElementById('hint-text').textContent =
      `Tip: pressing a key twice within ${settings.doubleClickTimeout} ms gives ${action}${example}.`;
    hint.hidden = false;
  }
  document.getElementById('hint-close').addEventListener('click', () => {
    localStorage.setItem(HINT_KEY, '1');
    hint.hidden = true;
  });

  function showTrace(message) {
    keyCount = message.keys || 0;
    const first = message.next - message.lines.length;
    const fresh = message.lines.slice(Math.max(0, traceNext - first));
    if (message.next < traceNext) traceList.replaceChildren(); // a device started afresh
    traceNext = message.next;
    for (const line of fresh) {
      const item = document.createElement('li');
      item.textContent = line;
      const kind = line.split(' ')[1];
      item.dataset.kind = kind;
      if (line.includes(' swallow')) item.classList.add('swallow');
      traceList.appendChild(item);
    }
    while (traceList.children.length > TRACE_SHOWN) traceList.firstChild.remove();
    // Each line keeps its number as older lines leave the top.
    traceList.start = traceNext - traceList.children.length + 1;
    traceList.scrollTop = traceList.scrollHeight;
  }

  function quote(path) {
    return "'" + path.replaceAll("'", "'\\''") + "'";
  }

  // The first `keyCount` lines of the boot's key script, played on a copy of the device root as it was
  // at boot: the sim boots it as the emulator did, with the home screen in front.
  function script(editText) {
    if (!replay || replay.error) {
      return `# No replay: the emulator kept no record of this boot (${replay ? replay.error : 'not heard yet'}).\n`;
    }
    const held = editText !== null ? `; the edit in front then held ${JSON.stringify(editText)}` : '';
    return [
      `# The ${keyCount} key events since the emulator's device booted${held}.`,
      `head -n ${keyCount} ${quote(replay.keys)} | ${quote(replay.tapvane)} sim --from ${quote(replay.device)} ` +
        `--home --json --script - t:${SETTLE_MS}`,
      '',
    ].join('\n');
  }

  async function copyScript(editText) {
    const text = script(editText);
    scriptNode.textContent = text;
    scriptNode.hidden = false;
    try {
      await navigator.clipboard.writeText(text);
      copyResult.textContent = 'Copied.';
    } catch {
      copyResult.textContent = 'Shown below; the browser did not allow copying.';
    }
    return text;
  }

  return {
    showModes,
    serviceActs,
    showTrace,
    setDevice(message) { device = message; showHint(); },
    setReplay(message) { replay = message; },
    copyScript,
  };
})();
