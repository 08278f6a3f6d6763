// The line page: one tile per station, updated in place about once a second.
'use strict';

(() => {
    const list = document.getElementById('stations');
    const tiles = new Map(); // station id -> its tile's parts

    // One "name: value" row of a tile; returns the value's element.
    function field(fields, label, className) {
        const row = Ravik.element('div', 'field');
        row.append(Ravik.element('dt', '', label));
        const value = Ravik.element('dd', className);
        row.append(value);
        fields.append(row);
        return value;
    }

    function makeTile(id) {
        const tile = Ravik.element('li', 'tile');
        tile.dataset.station = id;
        const heading = Ravik.element('h2', 'tile-heading');
        const name = Ravik.element('a', 'station-name');
        name.href = 'station.html' + Ravik.query({station: id});
        heading.append(name);
        const idle = Ravik.element('span', 'idle-word', 'idle');
        idle.hidden = true;
        heading.append(idle);
        tile.append(heading);

        const fields = Ravik.element('dl', 'fields');
        const program = Ravik.element('a', 'program');
        field(fields, 'Program', 'program-field').append(program);
        const parts = {
            tile, name, idle, program,
            piecesToday: field(fields, 'Pieces today', 'pieces-today'),
            yieldToday: field(fields, 'Yield today', 'yield-today'),
            lastHour: field(fields, 'Pieces in the last hour', 'pieces-last-hour'),
            lastPiece: field(fields, 'Last piece', 'last-piece'),
            alarms: field(fields, 'Drift alarms today', 'alarms-today'),
        };
        tile.append(fields);
        return parts;
    }

    function fill(parts, station, today) {
        parts.name.textContent = station.name;
        if (station.program) {
            parts.program.textContent = station.program;
            parts.program.href = 'station.html' + Ravik.query({program: station.program});
        } else {
            parts.program.textContent = '-';
            parts.program.removeAttribute('href');
        }
        parts.piecesToday.textContent = String(station.pieces_today);
        parts.yieldToday.textContent = station.pieces_today > 0
            ? Ravik.yieldText(station.yield_today) : '-';
        parts.lastHour.textContent = String(station.pieces_last_hour);
        parts.lastPiece.textContent = Ravik.timeText(station.last_piece, today);
        parts.lastPiece.title = station.last_piece || '';
        parts.alarms.textContent = String(station.alarms_today);
        parts.tile.classList.toggle('stale', station.stale);
        parts.idle.hidden = !station.stale;
        parts.tile.classList.toggle('alarmed', station.alarms_today > 0);
    }

    async function update() {
        const line = await Ravik.getJson('/api/v1/line');
        document.getElementById('today').textContent = line.today;
        const seen = new Set();
        line.stations.forEach((station, index) => {
            seen.add(station.station_id);
            let parts = tiles.get(station.station_id);
            if (!parts) {
                parts = makeTile(station.station_id);
                tiles.set(station.station_id, parts);
            }
            fill(parts, station, line.today);
            // In the server's order; a tile in place is not moved, so focus stays on it.
            if (list.children[index] !== parts.tile)
                list.insertBefore(parts.tile, list.children[index] || null);
        });
        for (const [id, parts] of tiles) {
            if (!seen.has(id)) {
                parts.tile.remove();
                tiles.delete(id);
            }
        }
        document.getElementById('empty').hidden = line.stations.length > 0;
    }

    Ravik.poll(update);
})();
