#include "quotes/impressao/modelo_orcamento.h"

#include "core/config.h"
#include "core/documentos/linhas.h"
#include "core/helpers.h"
#include "registries/produtos/produtos.h"

#include <QFile>
#include <QFileInfo>

namespace orcimp {

namespace {

QString M(const char* s) { return QString::fromUtf8(s); }

} // namespace

QString extenso(const QVariant& valor)
{
    QString t = valor_extenso(documentos::decimal(valor).toDouble());
    if (!t.isEmpty())
        t[0] = t[0].toUpper();
    return M("*** ") + t + M(" ***");
}

QStringList colunas_config_modelo()
{
    return {M("CAB1"), M("CAB2"), M("CAB3"), M("CAB4"), M("LOGOREL"), M("TIMBRADO"), M("TIMB_ORCAMENTO"), M("CASASDEC_PROD"),
            M("O_CAMPO1"), M("O_CAMPO2"), M("O_CAMPO3"), M("O_INTRO"), M("O_ANOTA"), M("O_CALCIPI"), M("O_CALCICMSST")};
}

QVariantMap config_modelo()
{
    QVariantMap r;
    for (const QString& c : colunas_config_modelo())
        r.insert(c, config::coluna(c));
    return r;
}

osimp::ModeloCustom modelo_orcamento(const QByteArray& xml, const QString& arquivo, const Orcamento& q, const QVariantMap& config,
                                     const QString& pastaFiguras, const QDate& hoje)
{
    osimp::FonteModelo f;
    f.dados[M("FDBORCAMENTO")] = {q.orcamento};
    f.dados[M("FDBCLIENTES")] = {q.cliente};
    f.dados[M("FDBITENS")] = q.produtos;
    f.dados[M("FDBSERV")] = q.servicos;
    QVariantMap cfg;
    for (const QString& c : colunas_config_modelo())
        cfg.insert(c, config.value(c));
    f.dados[M("FDBCONFIG")] = {cfg};
    f.variaveis[M("EXTENSO")] = extenso(q.v("VALORTOTAL2"));
    f.nome = M("Orçamento");
    f.arquivo = QFileInfo(arquivo).fileName();
    f.documento = M("do orçamento");
    f.figura = [pastaFiguras](const QString& conjunto, const QString& campo, const QVariantMap& linha) {
        // a product's picture is a file of the pictures folder, named by its row
        if (conjunto != u"FDBITENS" || campo != u"IMAGEM")
            return QByteArray();
        const QString nome = ::arquivo_imagem(pastaFiguras, linha.value(M("IMAGEM")).toString(),
                                                      linha.value(M("IMAGEMEXT")).toString());
        QFile arq(nome);
        if (nome.isEmpty() || !arq.open(QIODevice::ReadOnly))
            return QByteArray();
        return arq.readAll();
    };
    return osimp::le_modelo(xml, f, hoje);
}

} // namespace orcimp
