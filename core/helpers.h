#pragma once

#include <QString>
#include <QStringList>
#include <QVariantHash>


// Small stateless routines shared by every screen of the program.

// Amount in Portuguese words ("dois mil, trezentos e quarenta e cinco reais e
// sessenta e sete centavos"). Negative amounts are prefixed with "menos ".
QString valor_extenso(double valor);

// Check digits of a CPF (11 digits, "." and "-" tolerated) and of a CNPJ
// (14 digits only). Anything else is reported invalid.
bool valida_cpf(const QString &cpf);
bool valida_cnpj(const QString &cnpj);

// 999.999.999-99 and 99.999.999/9999-99, or empty for too short an input.
QString formata_cpf(const QString &cpf);
QString formata_cnpj(const QString &cnpj);

// Cut or pad to a fixed width: zeros on the left or blanks on the right.
QString completa_texto(const QString &texto, int largura, bool zeros_esquerda);

// Deletes every occurrence of each substring, longest substrings first,
// working on Windows-1252 text as the files it cleans are written in it.
QString remove_textos(const QString &texto, const QStringList &textos);

// Windows-1252 bytes as text (every byte maps to a character).
QString de_1252(const QByteArray &bytes);
// Text as Windows-1252 bytes; a character outside the code page becomes "?".
QByteArray para_1252(const QString &texto);

// Drops surrounding blanks/control characters and leading zeros ("000" -> "0").
QString tira_zeros(const QString &texto);

// MAC address of the first non-loopback interface, as "00-1A-2B-3C-4D-5E";
// empty when there is none. The folder is where the interfaces are listed.
QString endereco_mac(const QString &pasta_interfaces = QStringLiteral("/sys/class/net"));

// 8 upper-case hex digits identifying the volume that holds the path (the
// program folder when empty); "00000000" when it cannot be read.
QString serial_volume(const QString &caminho = QString());

// Reversible scrambler into hex pairs. modo "C" scrambles, "D" unscrambles;
// any other mode, an empty text or a malformed scrambled text gives "".
// An empty key means the default one.
QString cripto(const QString &modo, const QString &texto, const QString &chave);
QString cripto(const QString &modo, const QString &texto);
// config.ini [geral] chave_cripto, or the program's own key.
QString cripto_chave();

// Program version compiled in by the build ("5.0.25.0"), or "".
QString versao_exe();

// The search-size guard: runs the count statement (one row with column `totreg`, values as
// bound parameters) and tells whether the count stays within the limit.
bool limite_registros(const QString &contagem, const QVariantHash &parametros = {});
// LIMITEREG of the open settings row; 500 when it is empty or zero.
int limite_busca();
// What lists and lookups tell when the guard refuses a search (core/GuardaRegistros.h shows it).
QString aviso_limite_registros();
