'use strict';
// The page's connection to the device: what the device shows arrives over the WebSocket as it changes;
// key presses and releases go out as they happen, from the PC keyboard and from the phone's keys under
// the mouse. When the connection is lost the page says why (the device stopped, or a new run of the
// emulator needs its new address) and dims the phone, and a key pressed meanwhile says it was not sent.
(() => {
  const screenNode = document.getElementById('screen');
  const statusNode = document.getElementById('status');
  const phoneNode = document.getElementById('phone');
  DeviceKeys.fillLegend(document.getElementById('legend'));

  let socket = null;
  let stopped = false;   // the device said it stopped
  let lostTries = 0;     // reconnections tried since the connection was lost
  const held = new Set(); // device keys this page holds down

  function setStatus(textValue, state) {
    statusNode.textContent = textValue;
    statusNode.dataset.state = state;
    const away = state !== 'connected' && state !== 'error';
    phoneNode.classList.toggle('dimmed', away);
    document.body.classList.toggle('device-away', away); // the modes shown are the last ones known
  }

  function connected() {
    return socket !== null && socket.readyState === WebSocket.OPEN;
  }

  function send(vk, down) {
    if (!connected()) {
      if (down) {
        statusNode.classList.remove('refused');
        void statusNode.offsetWidth; // restarts the flash for every refused key
        statusNode.classList.add('refused');
      }
      return false;
    }
    socket.send(JSON.stringify({ type: 'key', vk, down }));
    return true;
  }
  function press(vk) {
    Phone.showPressed(vk, true);
    // The browser's auto-repeat reaches the device as repeated key-downs, as a held key does on a phone.
    if (send(vk, true)) held.add(vk);
  }
  function release(vk, abandoned = false) {
    Phone.showPressed(vk, false);
    if (!held.delete(vk) || !connected()) return;
    socket.send(JSON.stringify(abandoned ? { type: 'key', vk, down: false, abandoned } : { type: 'key', vk, down: false }));
  }
  // The page lost the keyboard and will not see the keys' releases: it lets go of them itself, as
  // abandoned, so that the device takes back a press it never saw completed (a Caps Lock held while the
  // tab closes leaves Caps Lock as it was).
  function releaseAll() {
    for (const vk of [...held]) release(vk, true);
  }

  function onScreen(screen, receivedAt) {
    const softkeys = Screen.render(screenNode, screen);
    // The phone's softkey buttons carry the labels the screen shows above them, greyed with them.
    Phone.softkeys().forEach((cap, i) => {
      const label = softkeys[i]?.label || '\u25AC';
      if (cap.textContent !== label) cap.textContent = label;
      cap.parentElement.classList.toggle('grey', softkeys[i]?.enabled === false);
    });
    // The latest state, for the browser tests and the latency benchmark (which also reads when the
    // message came in, to tell the page's own time from the browser's).
    window.tapvaneScreen = screen;
    window.tapvaneScreenReceivedAt = receivedAt;
    window.dispatchEvent(new CustomEvent('tapvane-screen', { detail: screen }));
  }

  const handlers = {
    screen: (message, event) => onScreen(message.screen, event.timeStamp),
    // The device's font comes before the first screen; a screen already drawn is drawn again with it.
    font: (message) => {
      Screen.setFont(message.font);
      if (window.tapvaneScreen) Screen.render(screenNode, window.tapvaneScreen);
    },
    trace: (message) => {
      window.tapvaneTrace = message;
      Panel.showTrace(message);
      Why.show(message, window.tapvaneDevice);
    },
    device: (message) => {
      window.tapvaneDevice = message;
      Phone.setLayout(message.layout);
      Panel.setDevice(message);
      Tune.setDevice(message);
    },
    modes: (message) => {
      window.tapvaneModes = message;
      Phone.setModes(message, Panel.serviceActs(message.service));
      Panel.showModes(message);
    },
    status: (message) => {
      stopped = message.state === 'stopped';
      if (!stopped) return setStatus('Connected to the device', 'connected');
      if (message.reason === 'shutdown') setStatus(stoppedText(), 'stopped');
      else setStatus('The device stopped: ' + (message.error || 'it ended') + '. ' + restartText, 'stopped');
    },
    replay: (message) => Panel.setReplay(message),
    pending: (message, event) => Cue.show(message, event.timeStamp),
    tune: (message) => Tune.show(message),
    error: (message) => setStatus('The device refused a key: ' + message.message, 'error'),
  };

  const restartText = 'Start tapvane emulator again and open the address it prints.';
  const stoppedText = () => 'The device has stopped. ' + restartText;

  function onMessage(event) {
    let message;
    try {
      message = JSON.parse(event.data);
    } catch {
      return;
    }
    handlers[message.type]?.(message, event);
  }

  // Whether the server that served this page still takes its token: a new run of the emulator on the
  // same port has a new one, and then only the new address opens the device.
  async function probe() {
    try {
      const response = await fetch('/favicon.svg', { cache: 'no-store' });
      return response.status === 403 ? 'restarted' : 'same';
    } catch {
      return 'gone';
    }
  }

  async function reconnect() {
    const found = await probe();
    if (found === 'restarted') {
      return setStatus('The emulator was restarted, and this page belongs to the run before: open the new ' +
                       'address it printed (with its new token).', 'restarted');
    }
    if (found === 'gone') {
      ++lostTries;
      if (stopped || lostTries >= 3) setStatus(stoppedText(), 'stopped');
      else setStatus('Lost the connection to the device; trying again\u2026', 'disconnected');
      return void setTimeout(reconnect, Math.min(500 * lostTries, 3000));
    }
    connect();
  }

  function connect() {
    socket = new WebSocket(`ws://${location.host}/ws`);
    socket.addEventListener('open', () => {
      lostTries = 0;
      stopped = false;
      setStatus('Connected to the device', 'connected');
    });
    socket.addEventListener('message', onMessage);
    socket.addEventListener('close', () => {
      // The server lets go of what this connection held; the page forgets it too.
      for (const vk of held) Phone.showPressed(vk, false);
      held.clear();
      Cue.forget(); // a wait that nobody reports the end of is no longer shown
      socket = null;
      if (!stopped) setStatus('Lost the connection to the device; trying again\u2026', 'disconnected');
      setTimeout(reconnect, 250);
    });
  }

  window.addEventListener('keydown', (event) => {
    const vk = DeviceKeys.vkForCode(event.code);
    if (vk === undefined) return;
    event.preventDefault();
    press(vk);
  });
  window.addEventListener('keyup', (event) => {
    const vk = DeviceKeys.vkForCode(event.code);
    if (vk === undefined) return;
    event.preventDefault();
    release(vk);
  });
  window.addEventListener('blur', releaseAll);
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) releaseAll();
  });
  Phone.onPress((vk, down) => (down ? press(vk) : release(vk)));
  Tune.connect((message) => {
    if (!connected()) return false;
    socket.send(JSON.stringify(message));
    return true;
  });

  document.getElementById('copy-script').addEventListener('click', (event) => {
    event.currentTarget.blur(); // the keyboard goes back to the phone
    const edit = Screen.focusedEdit(window.tapvaneScreen);
    window.tapvaneCopied = Panel.copyScript(edit ? edit.state.text : null);
  });
  window.tapvaneFocusedEdit = () => Screen.focusedEdit(window.tapvaneScreen);

  setStatus('Connecting\u2026', 'connecting');
  connect();
})();
