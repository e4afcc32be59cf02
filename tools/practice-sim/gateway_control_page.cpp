/*
 * Serves one self-contained HTML page whose script drives the simulated gateway through the
 * /sim/gateway control routes of whichever port delivered it. The script polls /sim/gateway/state
 * every second and keeps the last answer in `current`. From that answer it rebuilds the status
 * text, button labels and file list. Each button or key posts the opposite of what `current` shows
 * (camera attached, release route, power), then refreshes at once instead of waiting for the next
 * tick.
 */
#include "gateway_control_page.h"

// The page is one raw string literal delimited by html( and )html, so quotes, backslashes and
// parentheses in the markup need no escaping; the text must never contain that closing delimiter.
QByteArray GatewayControlPage::html()
{
    // In the script, post reports a non-2xx answer with the gateway's error.message when there is
    // one, and lists the new paths after a photo. A network or JSON failure is shown as the port
    // not answering, which is what happens once the gateway is switched off. Toggles read
    // `current`, so before the first state arrives each one asks for attach, available or power
    // on. Keys are ignored on auto-repeat or with Ctrl, Alt or Meta, and the photo key does
    // nothing while its button is disabled for lack of a camera.
    return QByteArrayLiteral(R"html(<!DOCTYPE html>
<html lang="fr">
<head>
<meta charset="utf-8">
<title>Box simulée</title>
<style>
  body { font-family: sans-serif; margin: 2em; max-width: 52em; }
  button { font-size: 1.05em; margin: 0.3em 0.3em 0.3em 0; padding: 0.5em 1em; }
  kbd { border: 1px solid #999; border-radius: 3px; padding: 0 0.3em; }
  #etat { background: #f2f4f6; padding: 0.8em 1em; white-space: pre-line; }
  #message { min-height: 1.4em; color: #0a5; }
  #message.erreur { color: #b00; }
</style>
</head>
<body>
<h1>Box simulée</h1>
<div id="etat">Lecture de l'état…</div>
<p>
  <button id="photo">Prendre une photo <kbd>Espace</kbd> <kbd>P</kbd></button>
  <button id="camera">Brancher / débrancher la caméra <kbd>C</kbd></button>
  <button id="release">Ancienne Box (release en 404) <kbd>R</kbd></button>
  <button id="power">Éteindre / allumer la Box <kbd>O</kbd></button>
</p>
<p id="message"></p>
<h2>Photos en mémoire</h2>
<ul id="fichiers"></ul>
<p><small>Une Box éteinte ne répond plus sur son port 5001, cette page comprise : pour la rallumer,
ouvrez cette même page sur le port du serveur de cabinet (/sim/gateway).</small></p>
<script>
let current = null;
const $ = id => document.getElementById(id);

function say(text, failed) {
  $('message').textContent = text;
  $('message').className = failed ? 'erreur' : '';
}

async function post(route, body) {
  try {
    const response = await fetch('/sim/gateway/' + route, {
      method: 'POST', headers: {'Content-Type': 'application/json'}, body: JSON.stringify(body)});
    const answer = await response.json();
    if (!response.ok)
      say(answer.error ? answer.error.message : 'Erreur ' + response.status, true);
    else if (route === 'pictures')
      say('Photo prise : ' + answer.files.map(file => file.fullPath).join(', '));
    else
      say('');
  } catch (error) {
    say('Le simulateur ne répond pas sur ce port.', true);
  }
  refresh();
}

function render() {
  const gateway = current.info.gateway;
  const camera = current.info.camera;
  const percent = value => value === null || value === undefined ? 'inconnue' : value + ' %';
  $('etat').textContent =
    'Box « ' + gateway.name + ' », version ' + (gateway.version ?? 'inconnue') + ', batterie ' +
    percent(gateway.batteryPercent) + ' — ' + (current.on ? 'allumée' : 'éteinte') + '\n' +
    (camera ? 'Caméra « ' + (camera.name ?? 'sans nom') + ' », batterie ' +
              percent(camera.capabilities && camera.capabilities.batteryPercent)
            : 'Aucune caméra branchée') + '\n' +
    (current.releaseRoute ? 'Route release disponible' : 'Ancienne Box : la route release répond 404') +
    '\nMises à jour reçues : ' + current.updates.received;
  $('camera').firstChild.textContent = (camera ? 'Débrancher' : 'Brancher') + ' la caméra ';
  $('release').firstChild.textContent = current.releaseRoute ? 'Ancienne Box (release en 404) '
                                                             : 'Box récente (release disponible) ';
  $('power').firstChild.textContent = (current.on ? 'Éteindre' : 'Allumer') + ' la Box ';
  $('photo').disabled = !camera;
  $('fichiers').replaceChildren(...current.files.map(file => {
    const item = document.createElement('li');
    item.textContent = file.fullPath + ' — ' + (file.mimeType ?? 'type inconnu') + ', ' +
                       Math.round(file.size / 1024) + ' Kio, ' + new Date(file.timestamp).toLocaleTimeString();
    return item;
  }));
}

async function refresh() {
  try {
    current = await (await fetch('/sim/gateway/state')).json();
    render();
  } catch (error) {
    $('etat').textContent = 'Le simulateur ne répond pas sur ce port (Box éteinte ?).';
  }
}

const actions = {
  photo: () => post('pictures', {}),
  camera: () => post('camera', {attached: !(current && current.info.camera)}),
  release: () => post('release-route', {available: !(current && current.releaseRoute)}),
  power: () => post('power', {on: !(current && current.on)}),
};
for (const [id, action] of Object.entries(actions))
  $(id).addEventListener('click', action);
const keys = {' ': 'photo', p: 'photo', c: 'camera', r: 'release', o: 'power'};
document.addEventListener('keydown', event => {
  const id = keys[event.key.toLowerCase()];
  if (!id || event.repeat || event.ctrlKey || event.altKey || event.metaKey)
    return;
  event.preventDefault();
  if (!$(id).disabled)
    actions[id]();
});
refresh();
setInterval(refresh, 1000);
</script>
</body>
</html>
)html");
}
