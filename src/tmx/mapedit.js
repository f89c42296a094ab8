/*
 * mapedit's map format for Tiled (1.8 and later): the game's map files open
 * in Tiled as maps and are saved back exactly, through mapedit-tmx.
 *
 * Opening LEVEL1.MAP runs "mapedit-tmx export LEVEL1.MAP" with the tiles of
 * the map's folder (its GRAPHIC.GAM) into a folder of its own under the
 * system's temporary folder, and Tiled reads the TMX map made there; the two
 * tilesets stay there while Tiled shows the map, and go when it closes the
 * map. Saving writes the map as
 * TMX there and runs "mapedit-tmx import", which writes LEVEL1.MAP as the
 * editor saves a map: the file it replaces is kept as LEVEL1.BAK. What the
 * map file cannot hold (another layer, objects, an empty cell) is said in
 * Tiled's console; a map it refuses is not written, and Tiled shows why.
 *
 * Install: link or copy this file into Tiled's extensions folder,
 *   ln -s /usr/share/mapedit/tiled/mapedit.js ~/.config/tiled/extensions/
 * and restart Tiled. The program run is "mapedit-tmx" from the PATH, or the
 * one the environment variable MAPEDIT_TMX names.
 */
(function () {
    "use strict";

    function folderOf(path) {
        var at = path.lastIndexOf("/");
        return at < 0 ? "." : at === 0 ? "/" : path.substring(0, at);
    }

    function baseName(path) {
        return path.substring(path.lastIndexOf("/") + 1);
    }

    function stemOf(path) {
        var name = baseName(path);
        var dot = name.lastIndexOf(".");
        return dot > 0 ? name.substring(0, dot) : name;
    }

    // Runs a program in `folder`; its exit code and what it printed.
    function run(program, args, folder) {
        var process = new Process();
        if (folder) process.workingDirectory = folder;
        var code = process.exec(program, args, false);
        return {code: code, out: process.readStdOut(), err: process.readStdErr()};
    }

    function tool() {
        var given = new Process().getEnv("MAPEDIT_TMX");
        return given ? given : "mapedit-tmx";
    }

    // A run's words with our scratch file's path given as the map's name.
    function named(text, scratch, fileName) {
        return scratch ? text.split(scratch).join(fileName) : text;
    }

    // What a failed run said, for Tiled's message.
    function failure(result, what, scratch, fileName) {
        var said = named(result.err + result.out, scratch, fileName).trim();
        if (result.code < 0) {
            return "cannot start " + tool() + " to " + what + " (is mapedit installed?)";
        }
        return said !== "" ? said : tool() + " could not " + what + " (exit code " + result.code + ")";
    }

    // The lines a run wrote on standard error (our scratch file named as the
    // map), in Tiled's console, and on Tiled's own standard error for a run
    // from the command line (tiled --export-map), which shows no console.
    function tell(result, scratch, fileName) {
        var lines = named(result.err, scratch, fileName).split("\n");
        for (var i = 0; i < lines.length; ++i) {
            if (lines[i] === "") continue;
            tiled.warn(lines[i]);
            console.warn(lines[i]);
        }
    }

    // A failure, for Tiled's message and on standard error as `tell` does.
    function failed(text) {
        console.error(text);
        return text;
    }

    // A new folder of our own under the temporary folder.
    function workFolder() {
        var made = run("mktemp", ["-d", "-t", "mapedit-tiled.XXXXXXXX"], "");
        var folder = made.out.trim();
        if (made.code !== 0 || folder === "") {
            throw new Error(
                failed("cannot make a folder for the map's tilesets: " + failure(made, "make it")));
        }
        return folder;
    }

    // The scratch folders of the maps Tiled shows, by the map file's name:
    // each holds the two tilesets of its map while the map is open.
    var scratch = {};

    function removeFolder(folder) {
        var names = File.directoryEntries(folder, File.Files | File.Hidden, File.NoSort);
        for (var i = 0; i < names.length; ++i) File.remove(folder + "/" + names[i]);
        run("rmdir", [folder], "");
    }

    // A map closed: its tilesets are needed no more. (A map only read, as
    // by tiled --export-map, leaves its folder to the temporary folder's
    // own clean-up.)
    tiled.assetAboutToBeClosed.connect(function (asset) {
        var folders = scratch[asset.fileName];
        if (!folders) return;
        delete scratch[asset.fileName];
        for (var i = 0; i < folders.length; ++i) removeFolder(folders[i]);
    });

    tiled.registerMapFormat("mapedit", {
        name: "mapedit map",
        extension: "MAP",

        read: function (fileName) {
            var folder = folderOf(fileName);
            var work = workFolder();
            var tmx = work + "/" + stemOf(fileName) + ".tmx";
            // In the map's folder, by its bare name, so that the map is read
            // as the editor reads it there and the tiles are found beside it.
            var exported = run(tool(), ["export", baseName(fileName), tmx, "--tiles", "."], folder);
            if (exported.code !== 0) {
                removeFolder(work);
                throw new Error(failed(failure(exported, "read " + fileName)));
            }
            tell(exported, "", "");
            var map = tiled.mapFormat("tmx").read(tmx);
            File.remove(tmx);
            (scratch[fileName] = scratch[fileName] || []).push(work);
            return map;
        },

        write: function (map, fileName) {
            var work = workFolder();
            var tmx = work + "/" + stemOf(fileName) + ".tmx";
            var error = tiled.mapFormat("tmx").write(map, tmx);
            if (error) return error;
            var imported = run(tool(), ["import", tmx, baseName(fileName)], folderOf(fileName));
            File.remove(tmx);
            run("rmdir", [work], "");
            if (imported.code !== 0) {
                return failed(failure(imported, "write " + fileName, tmx, fileName));
            }
            tell(imported, tmx, fileName);
            return undefined;
        },
    });
})();
