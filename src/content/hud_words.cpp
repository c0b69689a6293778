#include "content/hud_words.h"

namespace sk::content {

namespace {

const HudWords kWords[6] = {
    {"Maçtan çıkmak istiyor musun?", "Evet", "Hayır", "Kaleye dokun ve atla!",
     "Nişan al, falso ver, basılı tut ve şut çek", "Nişan al, basılı tut ve şut çek",
     "Nişan al, falso ver, dokun ve şut çek", "Nişan al, dokun ve şut çek", "NİŞAN", "FALSO", "ŞUT",
     "Rakip", "GOL!", "KURTARDI!", "KAÇTI!", "TEKRAR", "Geçmek için dokun"},
    {"Leave the match?", "Yes", "No", "Tap the goal to dive!", "Aim, bend it, hold to shoot",
     "Aim, hold to shoot", "Aim, bend it, tap to shoot", "Aim, tap to shoot", "AIM", "CURVE",
     "SHOOT", "Opponent", "GOAL!", "SAVED!", "MISSED!", "REPLAY", "Tap to skip"},
    {"Spiel verlassen?", "Ja", "Nein", "Tippe aufs Tor, um zu springen!",
     "Zielen, anschneiden, halten zum Schießen", "Zielen, halten zum Schießen",
     "Zielen, anschneiden, tippen zum Schießen", "Zielen, tippen zum Schießen", "ZIELEN", "EFFET",
     "SCHUSS", "Gegner", "TOR!", "GEHALTEN!", "VERSCHOSSEN!", "WIEDERHOLUNG",
     "Tippen zum Überspringen"},
    {"Покинуть матч?", "Да", "Нет", "Коснись ворот, чтобы прыгнуть!",
     "Целься, закручивай, держи для удара", "Целься, держи для удара",
     "Целься, закручивай, коснись для удара", "Целься, коснись для удара", "ЦЕЛЬ", "ФАЛЬШ", "УДАР",
     "Соперник", "ГОЛ!", "ОТБИТ!", "МИМО!", "ПОВТОР", "Коснись, чтобы пропустить"},
    {"Quitter le match ?", "Oui", "Non", "Touche le but pour plonger !",
     "Vise, brosse, maintiens pour tirer", "Vise, maintiens pour tirer",
     "Vise, brosse, touche pour tirer", "Vise, touche pour tirer", "VISER", "EFFET", "TIR",
     "Adversaire", "BUT !", "ARRÊTÉ !", "MANQUÉ !", "RALENTI", "Touche pour passer"},
    {"Abbandonare la partita?", "Sì", "No", "Tocca la porta per tuffarti!",
     "Mira, dai l'effetto, tieni premuto per tirare", "Mira, tieni premuto per tirare",
     "Mira, dai l'effetto, tocca per tirare", "Mira, tocca per tirare", "MIRA", "EFFETTO", "TIRO",
     "Avversario", "GOL!", "PARATA!", "SBAGLIATO!", "REPLAY", "Tocca per saltare"},
};

}  // namespace

const HudWords& WordsFor(int language) {
  return kWords[language >= 0 && language < 6 ? language : 1];
}

}  // namespace sk::content
