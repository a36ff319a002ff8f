/* _q81_common.xsl */
