// Reading the upkeep's steps from the schema's garante_*.sql files, each with its kind.

#include "core/upkeep/passos.h"

#include "core/esquema.h"
#include "platform/db/Error.h"
#include "platform/db/Script.h"

#include <QRegularExpression>
#include <QSet>

namespace {

std::vector<PassoEstrutura> le_passos_estrutura()
{
    static const QRegularExpression tabela(QStringLiteral("^CREATE\\s+TABLE\\s+(\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression gerador(QStringLiteral("^CREATE\\s+GENERATOR\\s+(\\w+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression coluna(QStringLiteral("^ALTER\\s+TABLE\\s+(\\w+)\\s+ADD\\s+(\\w+)\\s+(.+)$"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression indice(QStringLiteral("^CREATE\\s+(?:UNIQUE\\s+)?(?:DESC\\w*\\s+|ASC\\w*\\s+)?INDEX\\s+(\\w+)\\s+ON\\s+(\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression gatilho(QStringLiteral("^CREATE\\s+TRIGGER\\s+(\\w+)\\s+FOR\\s+(\\w+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression troca(QStringLiteral("^CREATE\\s+OR\\s+ALTER\\s+TRIGGER\\s+(\\w+)\\s+FOR\\s+(\\w+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression corpo(QStringLiteral("\\bAS\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression largura(
        QStringLiteral("^ALTER\\s+TABLE\\s+(\\w+)\\s+ALTER\\s+(?:COLUMN\\s+)?(\\w+)\\s+TYPE\\s+VARCHAR\\s*\\(\\s*(\\d+)\\s*\\)$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression blob(
        QStringLiteral("^ALTER\\s+TABLE\\s+(\\w+)\\s+ALTER\\s+(?:COLUMN\\s+)?(\\w+)\\s+TYPE\\s+(BLOB\\b.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression visao(QStringLiteral("^CREATE\\s+VIEW\\s+(\\w+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression trocaVisao(QStringLiteral("^CREATE\\s+OR\\s+ALTER\\s+VIEW\\s+(\\w+)"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression carga(QStringLiteral("^INSERT\\s+INTO\\s+(\\w+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression unico(QStringLiteral("^CREATE\\s+UNIQUE\\s+(?:DESC\\w*\\s+|ASC\\w*\\s+)?INDEX\\s+\\w+\\s+ON\\s+(\\w+)\\s*\\(([\\w\\s,]+)\\)\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression acerto(QStringLiteral("^UPDATE\\s+(\\w+)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression correcao(QStringLiteral("^EXECUTE\\s+BLOCK\\b"), QRegularExpression::CaseInsensitiveOption);
    // a mend too large for one UPDATE: it returns how many it mended, and names its table first
    static const QRegularExpression emenda(QStringLiteral("^EXECUTE\\s+BLOCK\\s+RETURNS\\s*\\(\\s*N\\s+INTEGER\\s*\\).*?\\bFROM\\s+(\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    std::vector<PassoEstrutura> passos;
    for (const db::EmbeddedFile& f : scripts_banco_registrados()) {
        if (tipo_script(f) != TipoScript::Garante)
            continue;
        for (const QString& sql : db::splitScript(texto_script(f))) {
            QRegularExpressionMatch m;
            if ((m = tabela.match(sql)).hasMatch())
                passos.push_back({PassoEstrutura::Tipo::Tabela, m.captured(1).toUpper(), {}, sql, {}});
            else if ((m = gerador.match(sql)).hasMatch())
                passos.push_back({PassoEstrutura::Tipo::Gerador, m.captured(1).toUpper(), {}, sql,
                                  QStringLiteral("SET GENERATOR %1 TO 0").arg(m.captured(1).toUpper())});
            else if ((m = coluna.match(sql)).hasMatch())
                passos.push_back({PassoEstrutura::Tipo::Coluna, m.captured(1).toUpper(), m.captured(2).toUpper(),
                                  m.captured(3).simplified(), {}});
            else if ((m = indice.match(sql)).hasMatch()) {
                QString repetidos; // a unique key: the statement that finds a repeated key
                const auto u = unico.match(sql);
                if (u.hasMatch()) {
                    // the engine lets only keys that are null in every column repeat
                    const QString colunas = u.captured(2).simplified();
                    QStringList algumaNaoNula;
                    for (const QString& c : colunas.split(u','))
                        algumaNaoNula << QStringLiteral("%1 is not null").arg(c.trimmed());
                    repetidos = QStringLiteral("select first 1 1 from %1 where %2 group by %3 having count(*) > 1")
                                    .arg(u.captured(1), algumaNaoNula.join(QStringLiteral(" or ")), colunas);
                }
                passos.push_back({PassoEstrutura::Tipo::Indice, m.captured(1).toUpper(), m.captured(2).toUpper(), sql, repetidos});
            }
            else if ((m = troca.match(sql)).hasMatch()) {
                const auto c = corpo.match(sql, m.capturedEnd());
                if (!c.hasMatch())
                    throw db::Error(QStringLiteral("Gatilho sem corpo: %1").arg(sql.left(200)));
                passos.push_back({PassoEstrutura::Tipo::Gatilho, m.captured(1).toUpper(), m.captured(2).toUpper(), sql,
                                  sql.mid(c.capturedStart())});
            }
            else if ((m = largura.match(sql)).hasMatch())
                passos.push_back({PassoEstrutura::Tipo::Largura, m.captured(1).toUpper(), m.captured(2).toUpper(), sql, m.captured(3)});
            else if ((m = blob.match(sql)).hasMatch())
                passos.push_back({PassoEstrutura::Tipo::Blob, m.captured(1).toUpper(), m.captured(2).toUpper(), m.captured(3).simplified(), {}});
            else if ((m = gatilho.match(sql)).hasMatch())
                passos.push_back({PassoEstrutura::Tipo::Gatilho, m.captured(1).toUpper(), m.captured(2).toUpper(), sql, {}});
            else if ((m = visao.match(sql)).hasMatch())
                passos.push_back({PassoEstrutura::Tipo::Visao, m.captured(1).toUpper(), {}, sql, {}});
            else if ((m = trocaVisao.match(sql)).hasMatch()) {
                const auto c = corpo.match(sql, m.capturedEnd());
                if (!c.hasMatch())
                    throw db::Error(QStringLiteral("Visão sem corpo: %1").arg(sql.left(200)));
                passos.push_back({PassoEstrutura::Tipo::Visao, m.captured(1).toUpper(), {}, sql, sql.mid(c.capturedEnd()).trimmed()});
            }
            else if ((m = carga.match(sql)).hasMatch())
                passos.push_back({PassoEstrutura::Tipo::Carga, m.captured(1).toUpper(), {}, sql, {}});
            else if ((m = acerto.match(sql)).hasMatch())
                // the count of rows mended tells whether there was anything to do
                passos.push_back({PassoEstrutura::Tipo::Acerto, m.captured(1).toUpper(), {}, sql,
                                  QStringLiteral("EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN %1; N = ROW_COUNT; SUSPEND; END").arg(sql)});
            else if ((m = emenda.match(sql)).hasMatch())
                passos.push_back({PassoEstrutura::Tipo::Acerto, m.captured(1).toUpper(), {}, sql, sql});
            else if (correcao.match(sql).hasMatch())
                passos.push_back({PassoEstrutura::Tipo::Correcao, {}, {}, sql, {}});
            else
                throw db::Error(QStringLiteral("Passo de estrutura não reconhecido: %1").arg(sql.left(200)));
        }
    }
    // a data fix belongs to the index after it: it runs while that index is missing
    for (size_t i = 0; i < passos.size(); ++i) {
        if (passos[i].tipo != PassoEstrutura::Tipo::Correcao)
            continue;
        if (i + 1 >= passos.size() || passos[i + 1].tipo != PassoEstrutura::Tipo::Indice)
            throw db::Error(QStringLiteral("Correção sem o índice que a segue: %1").arg(passos[i].texto1.left(200)));
        passos[i].nome = passos[i + 1].nome;
        passos[i].coluna = passos[i + 1].coluna;
    }
    QSet<QString> mantidas;
    for (const PassoEstrutura& p : passos)
        if (p.tipo == PassoEstrutura::Tipo::Carga)
            mantidas.insert(p.nome);
    for (PassoEstrutura& p : passos)
        p.mantida = p.tipo == PassoEstrutura::Tipo::Tabela && mantidas.contains(p.nome);
    return passos;
}

} // namespace

const std::vector<PassoEstrutura>& passos_estrutura()
{
    // read once: the files do not change while the program runs
    static const std::vector<PassoEstrutura> passos = le_passos_estrutura();
    return passos;
}
