#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

// A checker of the SPED EFD ICMS/IPI file, written from the published guide (Guia Prático
// EFD-ICMS/IPI) and kept apart from the program's writer: no Debian or npm package validates this
// layout. It answers the faults it finds, one text each; an empty list passes.
namespace verifica {

struct OpcoesSped
{
    // documents (NUM_DOC) whose C190 need not add up to VL_DOC (purchases with items the
    // supplier's invoice lacks)
    QSet<QString> sem_soma_c190;
};

QStringList sped(const QByteArray& arquivo, const OpcoesSped& opcoes = {});

// The fields of a record in a version, one word each after REG: the kind ('C' text, 'N' digits,
// 'D' ddmmyyyy, '2'..'6' a number with up to that many decimals), the size ("*" when exact) and
// "!" when required; empty when the version has no such record.
QString campos_sped(const QString& reg, int versao);

} // namespace verifica
