// The words table. One row per label: the key, then Turkish, English, German, Russian, French
// and Italian. "{n}" is filled in by the builder that uses the row.
#include "content/words.h"

#include <map>

#include "frontend/language.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/ui.h"

namespace sk::content {

namespace {

// One row as it stands in the source: plain pointers to string literals, which live as long as the
// program. Lookups do not use rows directly; Table() first copies them into owned strings, and
// only WordKeys() walks them again.
struct Row {
  // Each key needs a single row. Table() assigns the rows in order, so of two rows with the same
  // key the later one would supply the words, while WordKeys() would list the key twice.
  const char* key;
  // The position of a word is its language index, so the columns must never be reordered: in the
  // "quit" row index 0 is "Çıkış", 2 is "Beenden" and 5 is "Esci". Fill all six. A seventh word
  // does not compile, but a row with fewer does, and leaves null pointers from which Table() must
  // not build strings.
  const char* words[kLanguageCount];  // tr, en, de, ru, fr, it
};

// clang-format off
const Row kRows[] = {
    // --- The home screen ---
    {"home", {"Ana Sayfa", "Home", "Start", "Главная", "Accueil", "Home"}},
    {"play.penalty", {"Penaltı Maçı", "Penalty match", "Elfmeterspiel", "Серия пенальти", "Tirs au but", "Rigori"}},
    {"play.freekick", {"Frikik Maçı", "Free-kick match", "Freistoßspiel", "Штрафные удары", "Coups francs", "Punizioni"}},
    {"play.online", {"Online rakibe karşı", "Against an online rival", "Gegen einen Online-Gegner", "Против онлайн-соперника", "Contre un rival en ligne", "Contro un rivale online"}},
    {"training", {"Antrenman", "Training", "Training", "Тренировка", "Entraînement", "Allenamento"}},
    {"test", {"Kendini Dene", "Test yourself", "Teste dich", "Испытай себя", "Défi solo", "Mettiti alla prova"}},
    {"shop", {"Forma Mağazası", "Outfit shop", "Ausrüstung", "Магазин формы", "Boutique", "Negozio"}},
    {"spin", {"Günlük Çark", "Daily spin", "Tagesrad", "Колесо дня", "Roue du jour", "Ruota del giorno"}},
    {"freecoins", {"Bedava Altın", "Free coins", "Gratis-Münzen", "Бесплатные монеты", "Pièces gratuites", "Monete gratis"}},
    {"invite", {"Davet Et", "Invite a friend", "Freund einladen", "Пригласить друга", "Inviter un ami", "Invita un amico"}},
    {"moregames", {"Diğer Oyunlar", "More games", "Mehr Spiele", "Другие игры", "Plus de jeux", "Altri giochi"}},
    {"leaderboard", {"Liderlik Tablosu", "Leaderboard", "Bestenliste", "Таблица лидеров", "Classement", "Classifica"}},
    {"settings", {"Ayarlar", "Settings", "Einstellungen", "Настройки", "Paramètres", "Impostazioni"}},

    // --- Settings ---
    {"sound", {"Ses efektleri", "Sound effects", "Soundeffekte", "Звуковые эффекты", "Effets sonores", "Effetti sonori"}},
    {"music", {"Müzik", "Music", "Musik", "Музыка", "Musique", "Musica"}},
    {"striker", {"Koşu tarafı", "Run-up side", "Anlaufseite", "Сторона разбега", "Côté de l'élan", "Lato della rincorsa"}},
    {"language", {"Dil", "Language", "Sprache", "Язык", "Langue", "Lingua"}},
    {"largeText", {"Büyük yazı", "Large text", "Große Schrift", "Крупный текст", "Grand texte", "Testo grande"}},
    {"reducedMotion", {"Az kamera hareketi", "Calm camera", "Ruhige Kamera", "Спокойная камера", "Caméra calme", "Camera calma"}},
    {"on", {"AÇIK", "ON", "AN", "ВКЛ", "OUI", "SÌ"}},
    {"off", {"KAPALI", "OFF", "AUS", "ВЫКЛ", "NON", "NO"}},
    {"left", {"SOL", "LEFT", "LINKS", "СЛЕВА", "GAUCHE", "SINISTRA"}},
    {"right", {"SAĞ", "RIGHT", "RECHTS", "СПРАВА", "DROITE", "DESTRA"}},

    // --- The outfit shop ---
    {"tab.uniforms", {"Formalar", "Shirts", "Trikots", "Футболки", "Maillots", "Maglie"}},
    {"tab.shorts", {"Şortlar", "Shorts", "Hosen", "Шорты", "Shorts", "Pantaloncini"}},
    {"tab.socks", {"Çoraplar", "Socks", "Stutzen", "Гетры", "Chaussettes", "Calzettoni"}},
    {"tab.shoes", {"Kramponlar", "Boots", "Schuhe", "Бутсы", "Crampons", "Scarpe"}},
    {"tab.hairs", {"Saçlar", "Hair", "Frisuren", "Причёски", "Coiffures", "Capelli"}},
    {"buy", {"Satın al", "Buy", "Kaufen", "Купить", "Acheter", "Compra"}},
    {"wear", {"Giy", "Wear", "Anziehen", "Надеть", "Porter", "Indossa"}},
    {"worn", {"Giyili", "Worn", "Getragen", "Надето", "Porté", "Indossato"}},
    {"next", {"Devam", "Next", "Weiter", "Далее", "Suivant", "Avanti"}},
    {"nohair", {"Saçsız", "No hair", "Ohne Frisur", "Без причёски", "Sans coiffure", "Senza capelli"}},
    {"curve", {"Falso", "Curve", "Effet", "Закрутка", "Effet", "Effetto"}},
    {"power", {"Güç", "Power", "Kraft", "Сила", "Puissance", "Potenza"}},
    {"boots.bonus", {"Daha çok falso ve güç", "More curve and power", "Mehr Effet und Kraft", "Больше подкрутки и силы", "Plus d'effet et de puissance", "Più effetto e potenza"}},

    // --- The lobby ---
    {"findmatch", {"Maç Bul", "Find match", "Spiel suchen", "Найти матч", "Trouver un match", "Trova partita"}},
    {"searching", {"Rakip aranıyor…", "Looking for an opponent…", "Gegner wird gesucht…", "Ищем соперника…", "Recherche d'un adversaire…", "Cerco un avversario…"}},
    {"cancel", {"İptal", "Cancel", "Abbrechen", "Отмена", "Annuler", "Annulla"}},
    {"opponent", {"Rakip", "Opponent", "Gegner", "Соперник", "Adversaire", "Avversario"}},

    // --- Test levels ---
    {"level", {"Seviye {n}", "Level {n}", "Level {n}", "Уровень {n}", "Niveau {n}", "Livello {n}"}},
    {"level.target", {"3 şutta {n} gol", "Score {n} of 3", "Triff {n} von 3", "Забей {n} из 3", "Marque {n} sur 3", "Segna {n} su 3"}},
    {"locked", {"Kilitli", "Locked", "Gesperrt", "Закрыто", "Verrouillé", "Bloccato"}},

    // --- Daily spin, invite, leaderboard ---
    {"spin.button", {"ÇEVİR", "SPIN", "DREHEN", "КРУТИТЬ", "TOURNER", "GIRA"}},
    {"invite.text", {"Arkadaşlarını davet et, birlikte penaltı atın!", "Invite your friends and take penalties together!", "Lade deine Freunde ein und schießt zusammen Elfmeter!", "Пригласи друзей и бейте пенальти вместе!", "Invite tes amis et tirez des penaltys ensemble !", "Invita i tuoi amici e tirate i rigori insieme!"}},
    {"invite.send", {"Davet gönder", "Send invite", "Einladung senden", "Отправить", "Envoyer", "Invia invito"}},
    {"invite.sent", {"Davet gönderildi!", "Invitation sent!", "Einladung gesendet!", "Приглашение отправлено!", "Invitation envoyée !", "Invito inviato!"}},
    {"col.player", {"Oyuncu", "Player", "Spieler", "Игрок", "Joueur", "Giocatore"}},
    {"col.played", {"Maç", "Played", "Spiele", "Игры", "Joués", "Giocate"}},
    {"col.won", {"G", "Won", "Siege", "Поб.", "Gagnés", "Vinte"}},
    {"col.lost", {"M", "Lost", "Nied.", "Пор.", "Perdus", "Perse"}},
    {"col.goals", {"Gol", "Goals", "Tore", "Голы", "Buts", "Gol"}},
    {"col.conceded", {"Yenilen", "Against", "Gegentore", "Пропущ.", "Encaissés", "Subiti"}},
    {"col.score", {"Puan", "Score", "Punkte", "Очки", "Score", "Punti"}},
    {"col.average", {"Ort.", "Avg.", "Schnitt", "Средн.", "Moy.", "Media"}},

    // --- The connection-problem screen ---
    {"connection.title", {"Bağlantı sorunu", "Connection problem", "Verbindungsproblem", "Нет подключения", "Problème de connexion", "Problema di connessione"}},
    // The message of the connection-problem screen (menu) and panel (matches), by cause.
    {"connection.internet", {"İnternet bağlantınızı kontrol edin", "Check your internet connection", "Prüfe deine Internetverbindung", "Проверьте ваше интернет-соединение", "Vérifiez votre connection internet", "Controlla la tua connessione Internet"}},
    {"connection.server", {"Sunucu bağlantı hatası", "Server connection error", "Server Verbindungsfehler", "Ошибка подключения к серверу", "Erreur de connexion au serveur", "Errore di connessione al server"}},
    {"quit", {"Çıkış", "Quit", "Beenden", "Выйти", "Quitter", "Esci"}},

    // --- The match HUD ---
    {"match.leave", {"Maçtan çıkmak istiyor musun?", "Leave the match?", "Spiel verlassen?", "Покинуть матч?", "Quitter le match ?", "Abbandonare la partita?"}},
    {"yes", {"Evet", "Yes", "Ja", "Да", "Oui", "Sì"}},
    {"no", {"Hayır", "No", "Nein", "Нет", "Non", "No"}},
    {"match.keeperHint", {"Kaleye dokun ve atla!", "Tap the goal to dive!", "Tippe aufs Tor, um zu springen!", "Коснись ворот, чтобы прыгнуть!", "Touche le but pour plonger !", "Tocca la porta per tuffarti!"}},
    {"match.strikerHint.holdCurve", {"Nişan al, falso ver, basılı tut ve şut çek", "Aim, bend it, hold to shoot", "Zielen, anschneiden, halten zum Schießen", "Целься, закручивай, держи для удара", "Vise, brosse, maintiens pour tirer", "Mira, dai l'effetto, tieni premuto per tirare"}},
    {"match.strikerHint.hold", {"Nişan al, basılı tut ve şut çek", "Aim, hold to shoot", "Zielen, halten zum Schießen", "Целься, держи для удара", "Vise, maintiens pour tirer", "Mira, tieni premuto per tirare"}},
    {"match.strikerHint.tapCurve", {"Nişan al, falso ver, dokun ve şut çek", "Aim, bend it, tap to shoot", "Zielen, anschneiden, tippen zum Schießen", "Целься, закручивай, коснись для удара", "Vise, brosse, touche pour tirer", "Mira, dai l'effetto, tocca per tirare"}},
    {"match.strikerHint.tap", {"Nişan al, dokun ve şut çek", "Aim, tap to shoot", "Zielen, tippen zum Schießen", "Целься, коснись для удара", "Vise, touche pour tirer", "Mira, tocca per tirare"}},
    {"match.aim", {"NİŞAN", "AIM", "ZIELEN", "ЦЕЛЬ", "VISER", "MIRA"}},
    {"match.curve", {"FALSO", "CURVE", "EFFET", "ФАЛЬШ", "EFFET", "EFFETTO"}},
    {"match.shoot", {"ŞUT", "SHOOT", "SCHUSS", "УДАР", "TIR", "TIRO"}},
    // The banner of a shot's moment, and the instant replay's mark and skip hint.
    {"match.goal", {"GOL!", "GOAL!", "TOR!", "ГОЛ!", "BUT !", "GOL!"}},
    {"match.saved", {"KURTARDI!", "SAVED!", "GEHALTEN!", "ОТБИТ!", "ARRÊTÉ !", "PARATA!"}},
    {"match.missed", {"KAÇTI!", "MISSED!", "VERSCHOSSEN!", "МИМО!", "MANQUÉ !", "SBAGLIATO!"}},
    {"match.replay", {"TEKRAR", "REPLAY", "WIEDERHOLUNG", "ПОВТОР", "RALENTI", "REPLAY"}},
    {"match.skipReplay", {"Geçmek için dokun", "Tap to skip", "Tippen zum Überspringen", "Коснись, чтобы пропустить", "Touche pour passer", "Tocca per saltare"}},
};
// clang-format on

const std::map<std::string, std::vector<std::string>, std::less<>>& Table() {
  // The lambda runs once, on the first call. C++ guards the initialisation of a function's static,
  // so two threads asking at the same moment still build one table, and a caller in another file's
  // static initialiser finds it complete provided kRows needs no run-time setup, which holds for
  // literals.
  static const auto table = [] {
    // std::less<> lets find() compare a string_view with the stored keys directly; with the
    // default comparison each lookup would have to build a std::string first.
    std::map<std::string, std::vector<std::string>, std::less<>> t;
    // The two pointers mark a range from the first word to one past the last, so each vector gets
    // exactly kLanguageCount strings. Word() depends on that size when it indexes without a check.
    for (const Row& r : kRows)
      t[r.key] = std::vector<std::string>(r.words, r.words + kLanguageCount);
    return t;
  }();
  // The map is const and lives until the program ends, so a reference to one of its vectors stays
  // valid after the call. Words() relies on this when it returns an entry without copying it.
  return table;
}

}  // namespace

// Looks in the fixed table first and then in a second map of entries made on demand. Both are
// statics, so the returned reference can be kept, and both hold kLanguageCount words per key.
// Words("yes")[2] is "Ja"; an unknown "shop.hat" gives "shop.hat" at each of the six positions.
const std::vector<std::string>& Words(std::string_view key) {
  const auto& t = Table();
  // A known key ends here, with no logging and no string built.
  if (auto it = t.find(key); it != t.end()) return it->second;
  // The key is part of the message's id, so two different unknown keys are reported separately
  // instead of the first one silencing the second.
  Log::ErrorOnce("words:" + std::string(key), "no words for '" + std::string(key) + "'");
  // Gains one entry for each distinct unknown key and is never emptied. A std::map does not move
  // its entries when others are added, so references handed out earlier stay good. Unlike the
  // table it changes after it is built and has no lock, so lookups that may miss belong on one
  // thread.
  static std::map<std::string, std::vector<std::string>, std::less<>> missing;
  // try_emplace leaves an existing entry alone, so asking again for the same unknown key returns
  // the same vector. The last two arguments go to the vector's constructor as count and value,
  // which makes six copies of the key.
  auto [it, added] = missing.try_emplace(std::string(key), kLanguageCount, std::string(key));
  return it->second;
}

// Builds on Words(), so an unknown key comes back as the key itself whatever the language, and the
// reference lives as long as those of Words().
const std::string& Word(std::string_view key, int language) {
  const auto& w = Words(key);
  // An index out of range becomes 1, not the nearest valid one: 3 gives Russian, while 6 and -1
  // both give English. The range is tested on the int, before the cast, because a negative number
  // turned into size_t would be a huge index.
  return w[size_t(language >= 0 && language < kLanguageCount ? language : 1)];
}

// Walks kRows and not the map, because the map is sorted by key: here the first key is "home",
// while the map begins with "boots.bonus".
std::vector<std::string> WordKeys() {
  std::vector<std::string> keys;
  for (const Row& r : kRows) keys.push_back(r.key);
  return keys;
}

// Both overloads end here. The list is taken by value so that a caller can hand over a temporary
// and it can be moved into the component. An existing Language is not looked for before
// AddComponent, so call this once per label.
void Localise(GameObject& label, std::vector<std::string> words) {
  // Has to come before the move below, which takes the strings away. A label without a Text, or a
  // list with fewer than two words, skips this step and still gets its component.
  if (Text* t = label.GetComponent<Text>(); t && words.size() > 1) t->text = words[1];
  // From here on the component owns its list and later language changes read only that, so a label
  // does not come back to the table.
  label.AddComponent<Language>().words = std::move(words);
}

// Words() returns a reference into a shared map, and passing it to a by-value parameter copies it.
// The move in the other overload therefore empties the copy and leaves the table whole.
void Localise(GameObject& label, std::string_view key) {
  // The argument is a vector, so this picks the overload above and does not call itself.
  Localise(label, Words(key));
}

}  // namespace sk::content
