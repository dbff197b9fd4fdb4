#pragma once

// The editors of one terminal that keep a copy of what they read until their "Gravar": the
// store-credit contract and its "Excluir Parcela", the purchase quotation, the fixed payables,
// a product's raw materials and the boleto.
//
//   credabre ID              opens store-credit contract ID
//   credobs TEXTO            types its "Observações"; credfecha closes it ("Fechado", today, a note)
//   credparcela NUMERO VALOR one instalment due in a month added at once, as its "Cadastrar" does
//   credgrava                its "Gravar" -> ok ID
//   credpergunta IDCONTAREC  "Excluir Parcela" pressed: the status its questions ask about -> ok SITUACAO
//   credconfirma             the questions answered Yes: the instalment deleted -> ok
//   cotabre ID               opens purchase quotation ID; cotobs TEXTO types its note
//   cotlinha NPROD QTDE      adds QTDE of NPROD; cotforne COD NOME adds a supplier asked
//   cotgrava                 its "Gravar" -> ok NCOTACAO; cotexclui ID the list's "Excluir"
//   fixabre ID               opens fixed payable ID in "Contas a Pagar - Fixas" ("Alterar")
//   fixapoe CAMPO VALOR      types NOMECONTA, DESCRICAO or VALOR ("150,00"); fixagrava -> ok ID
//   fixexclui ID             its "Excluir"
//   mpabre IDPRODUTO         opens "Matérias-primas para produção" of the product
//   mplinha NPROD QTDE       adds a raw material; mpminima QTDE types the batch; mpgrava -> ok
//   bolabre IDBOLETO         opens the boleto editor's row; bolpoe COLUNA VALOR types a box
//   bolgrava                 its "Gravar", the boxes typed written -> ok

#include "core/DM.h"
#include "finance/boletos/lista_boletos.h"
#include "finance/contratos/contratos.h"
#include "finance/crediario/crediario.h"
#include "platform/db/Error.h"
#include "service_orders/producao/composicao.h"
#include "stock/cotacao/cotacoes.h"

#include <QDate>
#include <QStringList>
#include <optional>

class Copias
{
public:
    // The answer to a command of this header's; nothing for any other command.
    std::optional<QStringList> executa(const QStringList& c)
    {
        const QString& cmd = c.value(0);
        db::Database& db = DM->Database;
        const int empresa = DM->empresa();
        const QDate hoje = QDate::currentDate();
        const QStringList ok{QStringLiteral("ok")};
        const auto recusa = [](const QString& t) { return QStringList{QStringLiteral("erro"), QStringLiteral("outro"), t}; };
        const QStringList sumiu = recusa(QStringLiteral("Registro não localizado!"));
        // ---- store credit
        if (cmd == QLatin1String("credabre")) {
            contrato_ = crediario::le_contrato(db, empresa, c.value(1).toInt());
            return contrato_ ? ok : sumiu;
        }
        if (cmd == QLatin1String("credobs")) {
            contrato_->obs = c.value(1);
            return ok;
        }
        if (cmd == QLatin1String("credfecha")) {
            contrato_->situacao = QStringLiteral("Fechado");
            contrato_->dataencerra = hoje;
            contrato_->anota = QStringLiteral("QUITADO");
            return ok;
        }
        if (cmd == QLatin1String("credparcela")) {
            crediario::Parcela p;
            p.plano.parcela = c.value(1);
            p.plano.vencto = hoje.addMonths(1);
            p.plano.valor = money::Decimal::le(c.value(2))->centavos();
            crediario::inclui_parcelas(db, *contrato_, {p}, hoje);
            return ok;
        }
        if (cmd == QLatin1String("credgrava"))
            return QStringList{QStringLiteral("ok"), QString::number(crediario::grava_crediario(db, *contrato_, {}, hoje))};
        if (cmd == QLatin1String("credpergunta")) {
            parcela_ = c.value(1).toInt();
            perguntada_ = crediario::situacao_parcela(db, empresa, parcela_);
            if (!perguntada_)
                return sumiu;
            return QStringList{QStringLiteral("ok"), *perguntada_};
        }
        if (cmd == QLatin1String("credconfirma")) {
            crediario::exclui_parcela(db, empresa, parcela_, *perguntada_);
            return ok;
        }
        // ---- purchase quotation
        if (cmd == QLatin1String("cotabre")) {
            cotacao_ = cotacao::le(db, c.value(1).toInt());
            return cotacao_ ? ok : sumiu;
        }
        if (cmd == QLatin1String("cotobs")) {
            cotacao_->cab[QStringLiteral("OBS")] = c.value(1);
            return ok;
        }
        if (cmd == QLatin1String("cotlinha")) {
            cotacao::inclui(*cotacao_, {c.value(1), QStringLiteral("PRODUTO ") + c.value(1), QStringLiteral("UN")},
                            *money::Decimal::le(c.value(2)));
            return ok;
        }
        if (cmd == QLatin1String("cotforne")) {
            cotacao::inclui_fornecedor(*cotacao_, c.value(1), c.value(2));
            return ok;
        }
        if (cmd == QLatin1String("cotgrava")) {
            cotacao::grava(db, empresa, *cotacao_);
            return QStringList{QStringLiteral("ok"), cotacao_->ncotacao()};
        }
        if (cmd == QLatin1String("cotexclui")) {
            cotacao::exclui(db, empresa, c.value(1).toInt());
            return ok;
        }
        // ---- fixed payables
        if (cmd == QLatin1String("fixabre")) {
            fixa_ = contratos::le_fixa(db, c.value(1).toInt());
            return fixa_ ? ok : sumiu;
        }
        if (cmd == QLatin1String("fixapoe")) {
            if (c.value(1) == QLatin1String("NOMECONTA"))
                fixa_->nomeconta = c.value(2);
            else if (c.value(1) == QLatin1String("DESCRICAO"))
                fixa_->descricao = c.value(2);
            else
                fixa_->valor = money::Decimal::le(c.value(2));
            return ok;
        }
        if (cmd == QLatin1String("fixagrava")) {
            const contratos::Gravacao g = contratos::grava_fixa(db, *fixa_);
            if (!g.recusa.isEmpty())
                return recusa(g.recusa);
            return QStringList{QStringLiteral("ok"), QString::number(g.id)};
        }
        if (cmd == QLatin1String("fixexclui")) {
            contratos::exclui_fixa(db, c.value(1).toInt());
            return ok;
        }
        // ---- raw materials for production
        if (cmd == QLatin1String("mpabre")) {
            composicao_ = producao::le_composicao(db, c.value(1).toInt());
            return composicao_ ? ok : sumiu;
        }
        if (cmd == QLatin1String("mplinha")) {
            documentos::Linha l;
            l.codigo = c.value(1);
            l.descricao = QStringLiteral("PRODUTO ") + c.value(1);
            l.qtde = *money::Decimal::le(c.value(2));
            l.extras.insert(QStringLiteral("UN"), QStringLiteral("UN"));
            composicao_->linhas.push_back(l);
            return ok;
        }
        if (cmd == QLatin1String("mpminima")) {
            composicao_->qtdeproducao = money::Decimal::le(c.value(1));
            return ok;
        }
        if (cmd == QLatin1String("mpgrava")) {
            producao::grava_composicao(db, *composicao_);
            return ok;
        }
        // ---- boleto
        if (cmd == QLatin1String("bolabre")) {
            boleto_.reset();
            mudados_.clear();
            if (auto b = boletos::le_boleto(db, c.value(1).toInt()))
                boleto_.emplace(std::move(*b));
            return boleto_ ? ok : sumiu;
        }
        if (cmd == QLatin1String("bolpoe")) {
            // a figure as its box reads it, a text as typed
            const auto n = money::Decimal::le(c.value(2));
            mudados_[c.value(1)] = n && c.value(1) != QLatin1String("INSTRUCAO") ? documentos::coluna(*n) : QVariant(c.value(2));
            return ok;
        }
        if (cmd == QLatin1String("bolgrava")) {
            boletos::grava_dados_boleto(db, *boleto_, mudados_);
            mudados_.clear();
            return ok;
        }
        return std::nullopt;
    }

private:
    std::optional<crediario::Contrato> contrato_;
    int parcela_ = 0;
    std::optional<QString> perguntada_;
    std::optional<cotacao::Cotacao> cotacao_;
    std::optional<contratos::Fixa> fixa_;
    std::optional<producao::Composicao> composicao_;
    std::optional<db::Record> boleto_;
    QVariantMap mudados_;
};
